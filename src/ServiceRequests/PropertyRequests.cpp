/*
 * Makes the service's property requests and judges their replies. The constructors write the body
 * and choose the class that reads each response; `finalizeOperation` later maps the status and,
 * for the reads, looks for a failure of the requested resource before it stores information.
 * `MappedResponse` does the mapping while the reply arrives, and the array form of `infosOf` picks
 * up that work. PROPPATCH and index requests store no resource information, only their outcome.
 */
#include "src/ServiceRequests/PropertyRequests.h"

#include <algorithm>

#include "async/CommonErrors.h"
#include "platform/HTTPStatus.h"
#include "src/ServiceRequests/PropertyBodies.h"
#include "src/ServiceRequests/PropertyMapper.h"

namespace orvane {
namespace {

/// None for a response that cannot be mapped.
Value infosOf(const OrvaneKitDAVPropFindResponse& response, bool keepUnmapped) {
  return _getQVProperties(response, OrvaneKit_removeUserName(_pathFromHref(response.href())), keepUnmapped);
}

/// A response that is mapped while the rest of the reply is still coming. One that keeps no properties holds every
/// child but its propstats (its href, status and description among them) beside its information, and lets the elements
/// of its properties go at once.
class MappedResponse : public OrvaneKitDAVPropFindResponse {
 public:
  // With properties kept, the node moves in whole and is mapped once the base class holds it.
  // Otherwise it is mapped first, and only a reduced copy is kept.
  MappedResponse(OrvaneKitDAVXMLNode node, bool keepUnmapped, bool keepsProperties)
      : MappedResponse(keepsProperties ? Mapped{std::move(node)} : mappedAhead(std::move(node), keepUnmapped),
                       keepUnmapped) {}

  /// As `infosOf` answers it.
  static Value infosOf(const OrvaneKitDAVPropFindResponse& response, bool keepUnmapped) {
    const auto* mapped = dynamic_cast<const MappedResponse*>(&response);
    // The stored information serves only a caller with the same setting; for another, the response
    // is mapped again from its elements. A response that has let its propstats go has nothing left
    // to map, so its setting must agree with the caller's, as it does in `QVDAVListMembers`.
    return mapped && mapped->_keepsUnmapped == keepUnmapped ? mapped->_infos : orvane::infosOf(response, keepUnmapped);
  }

 private:
  // An `infos` that holds a none value means "mapped, without result", which differs from an empty
  // optional. The constructor relies on this so as not to map a reduced node a second time.
  struct Mapped {
    OrvaneKitDAVXMLNode kept;
    std::optional<Value> infos;  // None until mapped.
  };

  // The base class is built before the members, so `*this` can already be read as a response when
  // `_infos` is set. Only `kept` has been moved from by then.
  MappedResponse(Mapped mapped, bool keepUnmapped)
      : OrvaneKitDAVPropFindResponse(std::move(mapped.kept)),
        _keepsUnmapped(keepUnmapped),
        _infos(mapped.infos ? std::move(*mapped.infos) : orvane::infosOf(*this, keepUnmapped)) {}

  static Mapped mappedAhead(OrvaneKitDAVXMLNode node, bool keepUnmapped) {
    OrvaneKitDAVXMLNode own(OrvaneKitDAVXMLResponseNodeName);
    // The children to keep are copied before the node is moved into the temporary response below;
    // after that move it could no longer be read.
    for (const OrvaneKitDAVXMLNode& child : node.children()) {
      if (!child.isText() && child.name() != OrvaneKitDAVXMLPropStatNodeName) own.addChild(child);
    }
    // The temporary response owns the full node and ends with this statement, which frees the
    // propstats before the next response is handled.
    Value infos = orvane::infosOf(OrvaneKitDAVPropFindResponse(std::move(node)), keepUnmapped);
    return {std::move(own), std::move(infos)};
  }

  const bool _keepsUnmapped;
  const Value _infos;
};

// `responseClass` is given only a type, so both settings are template arguments and the
// constructor takes nothing but the node.
template <bool keepUnmapped, bool keepsProperties = true>
struct MappedResponseOf : MappedResponse {
  explicit MappedResponseOf(OrvaneKitDAVXMLNode node)
      : MappedResponse(std::move(node), keepUnmapped, keepsProperties) {}
};

Array infosOf(const DAVPropFindResponses& responses, bool keepUnmapped) {
  Array all;
  all.reserve(responses.size());
  for (const auto& response : responses) {
    // Unmapped responses are skipped, so the array can be shorter than the list, and an index in
    // one need not fit the other.
    if (Value infos = MappedResponse::infosOf(*response, keepUnmapped); !infos.isNone())
      all.push_back(std::move(infos));
  }
  return all;
}

// When two entries have the same path, the later one replaces the earlier.
Dictionary keyedByPath(const Array& all) {
  Dictionary byPath;
  for (const Value& infos : all) byPath.set(infos[kQVURI].asString(), infos);
  return byPath;
}

/// The error of a 207 that reports the requested resource itself as a failure, that names only other paths, or that is
/// no multistatus at all; a listing without members, or a resource without properties, would else stand in its place.
std::optional<int> failureOfRequestedResource(const OrvaneKitDAVRequest& request) {
  if (holdsNoMultiStatus(request)) return kDAVErrorGeneral;
  // A multistatus without any response passes this test; a caller for which that is an error must
  // check it first, as `QVDAVListMembers` does.
  if (!responses(request).empty() && !namesRequestedTree(request)) return kDAVErrorGeneral;
  const DAVPropFindResponses members = memberResponses(request);
  for (const auto& response : propFindResponses(request)) {
    // A failed response counts only when it is not among the members, that is, when it stands for
    // the requested resource. In a listing of "/a", a failure of "/a/b" leaves the request
    // successful, while one of "/a" fails it.
    if (reportsOwnFailure(*response) && std::ranges::find(members, response) == members.end()) {
      return kDAVErrorFailedDependency;
    }
  }
  return std::nullopt;
}

}  // namespace

void failIfMultiStatusReportsFailure(OrvaneKitDAVRequest& request) {
  // Looks at both levels: the response as a whole and its properties grouped by status. A response
  // with one group of status 200 and another of 403 counts as a failure.
  const auto reportsFailure = [](const auto& response) {
    return reportsOwnFailure(*response) ||
           std::ranges::any_of(response->categorizedProperties(),
                               [](const auto& group) { return !isSuccessStatus(group.first); });
  };
  // With no responses `any_of` is false, so an empty multistatus falls through to the second
  // branch and gets the general error. Replies of another status are left as they are.
  if (request.httpStatusCode() == kStatusMultiStatus &&
      std::ranges::any_of(propFindResponses(request), reportsFailure)) {
    request.setError(davError(kDAVErrorFailedDependency));
  } else if (request.httpStatusCode() == kStatusMultiStatus && responses(request).empty()) {
    request.setError(davError(kDAVErrorGeneral));  // Another document, or none, confirms nothing.
  }
}

QVDAVPropertiesRequest::QVDAVPropertiesRequest(DAVSessionRef session, std::string_view path,
                                               const Dictionary& properties, std::string_view nameSpace,
                                               const std::optional<Dictionary>& context)
    : OrvaneKitDAVRequest(std::move(session), OrvaneKitDAVPropPatchMethod, path) {
  // The plain response class is enough here, since a write is judged by its statuses and its
  // properties are not mapped.
  _initReaderWithClass(*this, responseClass<OrvaneKitDAVPropFindResponse>);
  setXMLBody(*this, propPatchBody(properties, nameSpace, context));
}

QVDAVPropertiesRequest::QVDAVPropertiesRequest(DAVSessionRef session, std::string depth, std::string_view path,
                                               const std::optional<Array>& properties)
    : OrvaneKitDAVRequest(std::move(session), OrvaneKitDAVPropFindMethod, path) {
  // The names are checked before the request is set up. Without a list there is nothing to check.
  if (properties) std::ranges::for_each(*properties, requireSoughtProperty);
  // This class keeps the property elements beside the mapped information; `QVDAVGetProps` needs
  // them, both to map again and to hand out the response.
  _initForPropFindWithDepth(*this, std::move(depth), properties, responseClass<MappedResponseOf<true>>);
}

QVDAVPropPatch::QVDAVPropPatch(DAVSessionRef session, std::string_view path, const Dictionary& properties,
                               LockToken token, std::string_view nameSpace, const std::optional<Dictionary>& context)
    : QVDAVPropertiesRequest(std::move(session), path, properties, nameSpace, context) {
  grantWithPresentLockTokens(*this, {std::move(token)});
}

void QVDAVPropPatch::finalizeOperation() {
  // The multistatus is looked into only when the status has passed the rules, so an error from
  // `mapStatus` is not replaced.
  if (mapStatus(kPropertyRules)) failIfMultiStatusReportsFailure(*this);
}

void QVDAVPropFind::finalizeOperation() {
  // A status that passes the rules but is no 207 ends here without results and without a further
  // error.
  if (!mapStatus(kPropertyRules) || httpStatusCode() != kStatusMultiStatus) return;
  if (const auto failure = failureOfRequestedResource(*this)) return setDAVError(*failure);
  // The `true` matches the response class chosen in the constructor, so the information mapped on
  // arrival is used and not worked out again.
  Array all = infosOf(_includeParent ? propFindResponses(*this) : memberResponses(*this), true);
  // The flag is read at this moment, so `setResultsReturnedInDictionary` has an effect only when
  // called before the reply is finished.
  setInfo(_returnDictionary ? Value(keyedByPath(all)) : Value(std::move(all)), QVPropFindResultsInfo);
}

QVDAVListMembers::QVDAVListMembers(DAVSessionRef session, DAVResource resource, bool showHidden)
    : OrvaneKitDAVListMembers(std::move(session), std::move(resource), showHidden,
                              responseClass<MappedResponseOf<false, false>>) {}

void QVDAVListMembers::finalizeOperation() {
  if (!mapStatus(kReadRules) || httpStatusCode() != kStatusMultiStatus) return;
  // Not even the collection named: that is no empty collection either.
  if (responses(*this).empty()) return setDAVError(kDAVErrorGeneral);
  // Comes after the test for an empty reply, which this function would let pass.
  if (const auto failure = failureOfRequestedResource(*this)) return setDAVError(*failure);
  setInfo(infosOf(memberResponses(*this, showHidden()), false), OrvaneKit_DAVMembersInfo);
  // The reader is removed last, after the final use of the responses above.
  removeInfoForKey(OrvaneKit_DAVMultiStatusBodyReaderInfo);
}

void QVDAVGetProps::finalizeOperation() {
  if (!mapStatus(kReadRules) || httpStatusCode() != kStatusMultiStatus) return;
  const DAVPropFindResponses found = propFindResponses(*this);
  // One resource was asked for at depth zero, so no response and several are equally wrong. The
  // test also guards the calls to `front` below.
  if (found.size() != 1) return setDAVError(kDAVErrorGeneral);
  if (reportsOwnFailure(*found.front())) return setDAVError(kDAVErrorFailedDependency);

  // Stored as a shared pointer of its own, so `response` can still answer it after the reader's
  // entry is removed below.
  _response.set(found.front());
  // The response was mapped with unknown properties kept. This call maps it once more without
  // them, so they appear only in `response`.
  setInfo(infosOf(*found.front(), false), OrvaneKit_DAVResourceInfosInfo);
  removeInfoForKey(OrvaneKit_DAVMultiStatusBodyReaderInfo);
}

QVDAVIndex::QVDAVIndex(DAVSessionRef session, std::string_view path, const Dictionary& entries)
    : OrvaneKitDAVRequest(std::move(session), "QVINDEX", path) {
  _initReaderWithClass(*this, responseClass<DAVIndexResponse>);
  setDoIncludeMethodHeader(true);
  // `indexBody` throws for a bad name or value, and no request then comes into being.
  setXMLBody(*this, indexBody(entries));
}

void QVDAVIndex::finalizeOperation() {
  // A 207 counts as success as a whole; the outcome for each resource has to be read from the
  // responses.
  mapStatus(
      {{kStatusOK, kDAVSuccess}, {kStatusMultiStatus, kDAVSuccess}, kForbidden, kNotFound, kLocked, kFailedDependency},
      kDAVErrorUnexpectedStatus);
}

}  // namespace orvane
