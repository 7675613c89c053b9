#include <OrvaneKit/Accounts/QVAccount.h>

#include "platform/Text.h"
#include "src/Support/PrincipalIDs.h"

namespace orvane {

std::shared_ptr<QVAccount> QVAccount::accountWithName(std::string name, std::optional<std::string> password,
                                                      std::string applicationID) {
  if (!canBeMade(name, applicationID)) return nullptr;
  return std::shared_ptr<QVAccount>(new QVAccount(name, std::move(password), std::move(applicationID)));
}

QVAccount::QVAccount(const std::string& name, std::optional<std::string> password, std::string applicationID)
    : QVIdentityStore(name, std::move(password), name, std::move(applicationID)),
      _principalID(principalIDWithName(name)) {}

std::string QVAccount::principalIDWithName(std::string_view name, std::string_view) {
  return concat(INDIVIDUAL_PRINCIPAL_PREFIX, name);
}

std::shared_ptr<QVSuperAccount> QVSuperAccount::accountWithName(std::string name, std::optional<std::string> password,
                                                                std::string applicationID) {
  if (!canBeMade(name, applicationID)) return nullptr;
  return std::shared_ptr<QVSuperAccount>(new QVSuperAccount(name, std::move(password), std::move(applicationID)));
}

}  // namespace orvane
