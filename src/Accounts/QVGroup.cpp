#include <OrvaneKit/Accounts/QVGroup.h>
#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/Accounts/QVPrincipalManagement.h>

#include "platform/Text.h"
#include "src/Support/PrincipalIDs.h"

namespace orvane {
namespace {

QVPrincipalManagementImpl managementOf(const QVGroup::Account& owner) {
  return QVPrincipalManagementImpl(owner ? owner->_velloxSession() : nullptr);
}

}  // namespace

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

QVTransactionRef QVGroup::addMembers(const std::vector<std::string>& principals) const {
  return managementOf(ownerAccount()).addPrincipals(principals, *this);
}

QVTransactionRef QVGroup::removeMembers(const std::vector<std::string>& principals) const {
  return managementOf(ownerAccount()).removePrincipals(principals, *this);
}

QVTransactionRef QVGroup::members() const { return managementOf(ownerAccount()).listMembers(*this); }

}  // namespace orvane
