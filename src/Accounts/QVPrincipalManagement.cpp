#include <OrvaneKit/Accounts/QVGroup.h>
#include <OrvaneKit/Accounts/QVPrincipalManagement.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "platform/Log.h"
#include "src/ServiceRequests/XMLRPCDocument.h"

namespace orvane {
namespace {

constexpr char SECONDARY_URL[] = "/_secondaryAccountManagement";
constexpr char GROUP_URL[] = "/_groupManagement";

constexpr char ORVANE_USER[] = "orvaneUser";
constexpr char USERNAME[] = "username";
constexpr char PASSWORD[] = "password";
constexpr char GROUPNAME[] = "groupname";
constexpr char GROUPMEMBERS[] = "groupmembers";
constexpr char GROUPOWNER[] = "groupowner";

constexpr char CREATE_SECONDARY[] = "createSecondaryPrincipalWithNameAndPassword";
constexpr char DELETE_SECONDARY[] = "deleteSecondaryPrincipalWithName";
constexpr char LOOKUP_SECONDARY_PASSWORD[] = "lookupPasswordForSecondaryPrincipalWithName";
constexpr char ALL_SECONDARY_INFO[] = "listSecondaryPrincipalsAndPasswordsForAccount";
constexpr char RESET_SECONDARY[] = "resetPasswordForSecondaryPrincipalWithName";
constexpr char LIST_SECONDARY[] = "listSecondaryPrincipalsForAccount";
constexpr char CREATE_GROUP[] = "createGroup";
constexpr char DELETE_GROUP[] = "deleteGroup";
constexpr char ADD_MEMBERS[] = "addMembers";
constexpr char REMOVE_MEMBERS[] = "removeMembers";
constexpr char GROUP_EXISTS[] = "groupExistsWithName";
constexpr char LIST_GROUP_MEMBERS[] = "listGroupMembers";
constexpr char LIST_GROUPS[] = "listGroups";

using Document = std::optional<Data>;
using Password = QVPrincipalManagement::Password;

Document userDocument(const char* method, std::string_view member, std::string_view name) {
  return xmlRPCDocument(method, {{ORVANE_USER, member}, {USERNAME, name}});
}

Document passwordDocument(const char* method, std::string_view member, std::string_view name,
                          const Password& password) {
  if (!password) return std::nullopt;
  return xmlRPCDocument(method, {{ORVANE_USER, member}, {USERNAME, name}, {PASSWORD, *password}});
}

// The service wants the name of a group method once more, as its first parameter.

Document groupDocument(const char* method, const QVGroup& group) {
  return xmlRPCDocument(method, {{method, method}, {GROUPNAME, group.name()}, {GROUPOWNER, group.owner()}});
}

Document membersDocument(const char* method, const QVGroup& group, const Value& members) {
  return xmlRPCDocument(
      method, {{method, method}, {GROUPNAME, group.name()}, {GROUPMEMBERS, members}, {GROUPOWNER, group.owner()}});
}

}  // namespace

std::string QVPrincipalManagementImpl::member() const {
  return _velloxSession ? _velloxSession->credentials()->name() : std::string();
}

QVTransactionRef QVPrincipalManagementImpl::post(Document document, std::string_view path) const {
  return _velloxSession ? _velloxSession->_makeXMLRPCRequest(std::move(document), path, false) : nullptr;
}

QVTransactionRef QVPrincipalManagementImpl::postConfidentially(Document document) const {
  if (!_velloxSession) return nullptr;
  if (QVUtilities::_useSecurePrincipalManagement() && _velloxSession->_sessionData()->scheme() != "https") {
    logLine("The passwords of secondary users need a storage session over HTTPS");
    return nullptr;
  }
  return _velloxSession->_makeXMLRPCRequest(std::move(document), SECONDARY_URL, true);
}

QVTransactionRef QVPrincipalManagementImpl::createSecondaryUserNamed(std::string_view name, const Password& password) {
  return postConfidentially(passwordDocument(CREATE_SECONDARY, member(), name, password));
}

QVTransactionRef QVPrincipalManagementImpl::removeSecondaryUserNamed(std::string_view name) {
  return post(userDocument(DELETE_SECONDARY, member(), name), SECONDARY_URL);
}

QVTransactionRef QVPrincipalManagementImpl::lookupPasswordForSecondaryUserNamed(std::string_view name) {
  return postConfidentially(userDocument(LOOKUP_SECONDARY_PASSWORD, member(), name));
}

QVTransactionRef QVPrincipalManagementImpl::resetPassword(const Password& password,
                                                          std::string_view secondaryUserName) {
  return postConfidentially(passwordDocument(RESET_SECONDARY, member(), secondaryUserName, password));
}

QVTransactionRef QVPrincipalManagementImpl::listSecondaryUsersForAccountNamed(std::string_view accountName) {
  return post(userDocument(LIST_SECONDARY, member(), accountName), SECONDARY_URL);
}

QVTransactionRef QVPrincipalManagementImpl::allSecondaryUserInfo() {
  return postConfidentially(xmlRPCDocument(ALL_SECONDARY_INFO, {{ORVANE_USER, member()}}));
}

QVTransactionRef QVPrincipalManagementImpl::createGroup(const QVGroup& group, const PrincipalIDs& members) {
  // A new group without members is sent with the absent value, not with an empty array.
  return post(membersDocument(CREATE_GROUP, group, members.empty() ? Value() : Value(members)), GROUP_URL);
}

QVTransactionRef QVPrincipalManagementImpl::removeGroup(const QVGroup& group) {
  return post(groupDocument(DELETE_GROUP, group), GROUP_URL);
}

QVTransactionRef QVPrincipalManagementImpl::addPrincipals(const PrincipalIDs& principals, const QVGroup& group) {
  return post(membersDocument(ADD_MEMBERS, group, principals), GROUP_URL);
}

QVTransactionRef QVPrincipalManagementImpl::removePrincipals(const PrincipalIDs& principals, const QVGroup& group) {
  return post(membersDocument(REMOVE_MEMBERS, group, principals), GROUP_URL);
}

QVTransactionRef QVPrincipalManagementImpl::listMembers(const QVGroup& group) {
  return post(groupDocument(LIST_GROUP_MEMBERS, group), GROUP_URL);
}

QVTransactionRef QVPrincipalManagementImpl::groupExists(const QVGroup& group) {
  return post(groupDocument(GROUP_EXISTS, group), GROUP_URL);
}

QVTransactionRef QVPrincipalManagementImpl::listGroupsForAccountNamed(std::string_view accountName) {
  return post(xmlRPCDocument(LIST_GROUPS, {{LIST_GROUPS, LIST_GROUPS}, {USERNAME, accountName}}), GROUP_URL);
}

}  // namespace orvane
