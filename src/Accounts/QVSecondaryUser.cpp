#include <OrvaneKit/Accounts/QVSecondaryUser.h>

#include "platform/Text.h"
#include "src/Support/PrincipalIDs.h"

namespace orvane {

std::shared_ptr<QVSecondaryUser> QVSecondaryUser::secondaryUserWithName(std::string name,
                                                                        std::optional<std::string> password,
                                                                        std::string owner, std::string applicationID) {
  if (!canBeMade(name, applicationID)) return nullptr;
  return std::shared_ptr<QVSecondaryUser>(
      new QVSecondaryUser(name, std::move(password), owner, std::move(applicationID)));
}

QVSecondaryUser::QVSecondaryUser(const std::string& name, std::optional<std::string> password, const std::string& owner,
                                 std::string applicationID)
    : QVIdentityStore(name, std::move(password), owner, std::move(applicationID)),
      _principalID(principalIDWithName(name, owner)) {}

std::string QVSecondaryUser::principalIDWithName(std::string_view name, std::string_view owner) {
  return concat(INDIVIDUAL_PRINCIPAL_PREFIX, name, '@', owner);
}

std::string QVSecondaryUser::_loginName(std::string_view owner) const { return concat(name(), '@', owner); }

}  // namespace orvane
