// The member account's calls that go through its own storage sessions.
#include <OrvaneKit/Accounts/QVGroup.h>
#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/Accounts/QVPrincipalManagement.h>
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>

namespace orvane {
namespace {

QVPrincipalManagementImpl management(QVMemberAccount& account) {
  return QVPrincipalManagementImpl(account._velloxSession());
}

QVPrincipalManagementImpl passwordManagement(QVMemberAccount& account) {
  const bool isSecure = QVUtilities::_useSecurePrincipalManagement();
  return QVPrincipalManagementImpl(isSecure ? account._secureVelloxSession() : account._velloxSession());
}

}  // namespace

QVTransactionRef QVMemberAccount::_accountInfo() {
  const auto disk = _velloxSession();
  return disk ? disk->_accountDetails() : nullptr;
}

QVTransactionRef QVMemberAccount::domainInfo() {
  const auto disk = _velloxSession();
  return disk ? disk->_domainInfo() : nullptr;
}

QVTransactionRef QVMemberAccount::secondaryUserNames() {
  return management(*this).listSecondaryUsersForAccountNamed(name());
}

QVTransactionRef QVMemberAccount::createSecondaryUserWithName(std::string_view name,
                                                              const std::optional<std::string>& password) {
  return passwordManagement(*this).createSecondaryUserNamed(name, password);
}

QVTransactionRef QVMemberAccount::resetPassword(const std::optional<std::string>& password,
                                                std::string_view secondaryUserName) {
  return passwordManagement(*this).resetPassword(password, secondaryUserName);
}

QVTransactionRef QVMemberAccount::_passwordForSecondaryUserNamed(std::string_view name) {
  return passwordManagement(*this).lookupPasswordForSecondaryUserNamed(name);
}

QVTransactionRef QVMemberAccount::_secondaryUserInfo() { return passwordManagement(*this).allSecondaryUserInfo(); }

QVTransactionRef QVMemberAccount::removeSecondaryUserNamed(std::string_view name) {
  return management(*this).removeSecondaryUserNamed(name);
}

QVTransactionRef QVMemberAccount::groupNames() { return management(*this).listGroupsForAccountNamed(name()); }

QVTransactionRef QVMemberAccount::createGroupWithName(std::string name, const std::vector<std::string>& members) {
  return management(*this).createGroup(*groupNamed(std::move(name)), members);
}

QVTransactionRef QVMemberAccount::removeGroupNamed(std::string name) {
  return management(*this).removeGroup(*groupNamed(std::move(name)));
}

std::shared_ptr<QVGroup> QVMemberAccount::groupNamed(std::string name) {
  return QVGroup::groupWithName(std::move(name), shared_from_this());
}

}  // namespace orvane
