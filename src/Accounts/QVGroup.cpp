#include <OrvaneKit/Accounts/QVGroup.h>
#include <OrvaneKit/Accounts/QVMemberAccount.h>

#include "platform/Text.h"
#include "src/Support/PrincipalIDs.h"

namespace orvane {

std::shared_ptr<QVGroup> QVGroup::groupWithName(std::string name, Account owner) {
  return std::make_shared<QVGroup>(std::move(name), std::move(owner));
}

std::string QVGroup::owner() const {
  const Account account = ownerAccount();
  return account ? account->name() : std::string();
}

std::string QVGroup::principalIDWithName(std::string_view name, std::string_view owner) {
  return concat(GROUP_PRINCIPAL_PREFIX, name, '@', owner);
}

}  // namespace orvane
