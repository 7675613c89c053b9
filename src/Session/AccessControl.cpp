// The session's calls that change and tell who may do what.
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStatus.h"
#include "platform/Text.h"
#include "src/DAVRequest/XMLText.h"
#include "src/ServiceRequests/AccessRequests.h"
#include "src/ServiceRequests/PropertyRequests.h"
#include "src/Support/ArraysByKey.h"
#include "src/Support/PrincipalIDs.h"

namespace orvane {
namespace {

/// The array that `value` holds, or an empty one.
std::span<const Value> itemsOf(const Value& value) {
  return value.ifArray() ? value.asArray() : std::span<const Value>();
}

/// The reported entries by unescaped principal; empty when the reply has no list.
Dictionary entriesByPrincipal(const Value& infos) {
  if (!infos[kQVACL].ifDictionary()) return {};
  ArraysByKey byPrincipal;
  for (const auto& [href, entries] : infos[kQVACL].asDictionary()) {
    Array& all = byPrincipal[OrvaneKitstringByURLUnquoting(href)];
    for (const Value& entry : entries.asArray()) all.push_back(entry);
  }
  return byPrincipal.dictionary();
}

/// What the entries that the resource owns hold under `key`; none when that is nothing.
Value ownPrivileges(const Value& entries, const char* key) {
  Set names;
  for (const Value& entry : entries.asArray()) {
    if (!entry[kQVACEInheritedInfo].isNone() || !entry[kQVACEProtectedInfo].isNone()) continue;
    for (const Value& name : itemsOf(entry[key])) names.insert(name.asString());
  }
  return names.empty() ? Value() : Value(std::move(names));
}

Dictionary ownAccessIn(const Value& infos) {
  Dictionary access;
  for (const auto& [principal, entries] : entriesByPrincipal(infos)) {
    Dictionary own;
    own.set(kQVGrant, ownPrivileges(entries, kQVACEGrantInfo));
    own.set(kQVDeny, ownPrivileges(entries, kQVACEDenyInfo));
    if (!own.empty()) access.set(principal, std::move(own));
  }
  return access;
}

/// What is left when each entry adds its grants and takes its denials away. With `denialsCover`, a denial of writing
/// comments also takes the single comment privileges.
Array privilegesLeftBy(const Value& entries, bool denialsCover) {
  Array names;
  for (const Value& entry : itemsOf(entries)) {
    for (const Value& name : itemsOf(entry[kQVACEGrantInfo])) names.push_back(name);
    for (const Value& name : itemsOf(entry[kQVACEDenyInfo])) {
      std::erase(names, name);
      if (!denialsCover || name != Value(kQVWriteComments)) continue;
      for (const Privilege& privilege : kPrivileges) {
        if (privilege.coveredBy == kQVWriteComments) std::erase(names, Value(privilege.name));
      }
    }
  }
  return names;
}

Dictionary privilegesOfAllIn(const Value& infos) {
  Dictionary privileges;
  for (const auto& [principal, entries] : entriesByPrincipal(infos)) {
    privileges.set(principal, privilegesLeftBy(entries, false));
  }
  return privileges;
}

Dictionary privilegesOfOneIn(const Value& infos, const std::string& principal) {
  const Value entries = infos[kQVACL].isNone() ? infos[kQVGPSPrivilegeInfo] : entriesByPrincipal(infos)[principal];
  return {{principal, privilegesLeftBy(entries, true)}};
}

/// The property that tells a principal's privileges; none for a text that names no principal.
Value propertyForPrincipal(std::string_view principal) {
  const Value properties = QVUtilities::principalPropertiesFromPrincipalID(principal);
  if (principal == kQVAllPrincipals || properties[kQVPrincipalType] == Value(kQVGroup)) {
    return DAVXMLGetACLWithInheritanceNodeName;
  }
  if (properties.isNone() || !fitsXML(principal)) return {};
  const std::string user = xmlAttributeText(principal.substr(INDIVIDUAL_PRINCIPAL_PREFIX.size()));
  return Dictionary{{kPropFindPropertyTagName, DAVXMLGPSNode},
                    {kPropFindPropertyTagAttributes, Array{concat("user = \"", user, '"')}}};
}

/// The error of a reply that refuses the property asked for. Without the property the answer would be that nobody has
/// access; only a 404, by which the resource has no such property, says that.
std::optional<OrvaneKitTQError> refusalIn(const QVDAVGetProps& request) {
  const auto response = request.response();
  if (!response) return std::nullopt;
  for (const auto& [status, properties] : response->categorizedProperties()) {
    if (properties.empty() || isSuccessStatus(status) || status == kStatusNotFound) continue;
    return davError(status == kStatusForbidden ? kDAVErrorForbidden : kDAVErrorGeneral);
  }
  return std::nullopt;
}

// A reply that cannot be mapped fails for want of a result: it must not read as a list without entries.

void _accessRequestPostHandler(QVTransaction& transaction) {
  const auto& request = transaction._requestAs<QVDAVGetProps>();
  if (auto refusal = refusalIn(request)) return transaction._setError(std::move(refusal));
  const Value infos = request.infos();
  if (!infos.isNone()) transaction._setResult(ownAccessIn(infos));
}

void _accessRightsRequestPostHandler(const std::optional<std::string>& principal, QVTransaction& transaction) {
  const auto& request = transaction._requestAs<QVDAVGetProps>();
  if (auto refusal = refusalIn(request)) return transaction._setError(std::move(refusal));
  const Value infos = request.infos();
  if (!infos.isNone())
    transaction._setResult(principal ? privilegesOfOneIn(infos, *principal) : privilegesOfAllIn(infos));
}

QVTransactionRef _accessAtPath(QVVelloxSession& session, std::string_view entity, const Value& property,
                               QVTransaction::Handler postHandler, Value notes = {}) {
  const std::string path = session._velloxPathForURI(entity);
  auto request = QVDAVGetProps::getPropsRequestWithSession(session._sessionData(), path, Array{property});
  return session._dispatchRequest(std::move(request), std::move(postHandler), std::move(notes), true);
}

}  // namespace

QVTransactionRef QVVelloxSession::setAccess(const Value& access, std::string_view entity) {
  return autoDispatch(newTransaction(QVDAVSetAccess::setAccess(access, _velloxPathForURI(entity), _sessionData())));
}

QVTransactionRef QVVelloxSession::setAccess(const Value& privileges, std::string_view entity, const Texts& principals) {
  return autoDispatch(
      newTransaction(QVDAVACL::accessRightsRequest(privileges, _sessionData(), _velloxPathForURI(entity), principals)));
}

QVTransactionRef QVVelloxSession::resetAccessToChildrenOfEntity(std::string_view entity) {
  return _dispatchRequest(std::make_shared<ResetAccessRequest>(_sessionData(), _velloxPathForURI(entity)), false);
}

QVTransactionRef QVVelloxSession::accessToEntity(std::string_view entity) {
  return _accessAtPath(*this, entity, DAVXMLGetACLNodeName, _accessRequestPostHandler);
}

QVTransactionRef QVVelloxSession::accessToEntity(std::string_view entity, std::string_view principal) {
  const Value property = propertyForPrincipal(principal);
  if (property.isNone()) {
    return _failedTransactionWithRequest(nullptr, generalError(concat('\'', principal, "' names no principal")));
  }
  return _accessAtPath(*this, entity, property,
                       std::bind_front(_accessRightsRequestPostHandler, std::string(principal)), principal);
}

QVTransactionRef QVVelloxSession::accessToEntity(std::string_view entity, const Texts& /*principals*/) {
  return _accessAtPath(*this, entity, DAVXMLGetACLWithInheritanceNodeName,
                       std::bind_front(_accessRightsRequestPostHandler, std::nullopt));
}

}  // namespace orvane
