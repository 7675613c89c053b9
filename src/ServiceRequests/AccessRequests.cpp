/*
 * Changes access lists on the server through child requests. `dispatch` asks `newList` for the
 * list, wraps it in a `WriteListRequest` and passes that to `run`, which waits for the child and
 * copies its status and error to the parent. `QVDAVSetAccess` starts from an empty list, while
 * `QVDAVACL` first reads the present one with another child. `ResetAccessRequest` needs no list
 * and carries its change itself.
 */
#include "src/ServiceRequests/AccessRequests.h"

#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>

#include "platform/HTTPStatus.h"
#include "src/ServiceRequests/PropertyRequests.h"

namespace orvane {
namespace {

class WriteListRequest final : public AccessChangeRequest {
 public:
  WriteListRequest(DAVSessionRef session, std::string_view path, const AccessList& list)
      : AccessChangeRequest(std::move(session), QVDAVACLMethod, path) {
    _initReaderWithClass(*this, responseClass<OrvaneKitDAVPropFindResponse>);
    setDoIncludeMethodHeader(true);
    setXMLBody(*this, list._newACLBodyForDictionary());
  }
};

}  // namespace

void AccessListRequest::dispatch() {
  if (hasEnded()) return;
  try {
    // The body is built in the child's constructor, inside this `try`, so a kept entry that cannot
    // be written ends the operation before the write goes out.
    if (const std::optional<AccessList> list = newList())
      run(*std::make_shared<WriteListRequest>(session(), _path, *list));
  } catch (const InvalidArgumentException& mistake) {
    setError(OrvaneKitTQError(OrvaneKitDAVErrorDomain, kDAVErrorGeneral,
                              {{OrvaneKitTQLocalizedDescriptionKey, mistake.what()}}));
  }
  endOperationWithError(error());
}

bool AccessListRequest::run(OrvaneKitDAVRequest& child) {
  child.syncFor(*this);
  if (hasEnded()) return false;
  setHttpStatusCode(child.httpStatusCode());
  setError(child.error());
  return !error();
}

std::optional<AccessList> QVDAVSetAccess::newList() {
  AccessList list;
  if (_access.isNone() || _access.isNull()) return list;
  for (const auto& [principal, access] : _access.asDictionary()) list.setEntries(principal, _acesForAccessDict(access));
  return list;
}

std::optional<AccessList> QVDAVACL::newList() {
  // Converted before the read, so a value of the wrong kind fails before any request is made. Null
  // gives no entries and thereby removes those of the principals, whereas an empty list gives them
  // denials.
  const AccessEntries entries = _accessRights.isNull() ? AccessEntries() : _acesForAccess(_accessRights);
  std::optional<AccessList> list = readList();
  if (!list) return std::nullopt;
  for (const std::string& principal : _principals) list->setEntries(principal, entries);
  return list;
}

std::optional<AccessList> QVDAVACL::readList() {
  // Without their inheritance types, the entries would go back as wider ones.
  const auto read = QVDAVGetProps::getPropsRequestWithSession(session(), path(), attributeList(_aclAttributes));
  if (!run(*read) || !mapStatus({{kStatusMultiStatus, kDAVSuccess}}, kDAVErrorUnexpectedStatus)) return std::nullopt;

  const auto response = read->response();
  if (read->infos()[kQVACL].isNone()) {
    const bool isForbidden = response->statusCodeForKey(DAVXMLGetACLNodeName) == kStatusForbidden;
    setDAVError(isForbidden ? kDAVErrorForbidden : kDAVErrorGeneral);
    return std::nullopt;
  }

  AccessList list;
  // `keepOwnEntriesOf` needs a principal in each entry. `accessListIn` gives no value for a list
  // that lacks one, which is why `kQVACL` is checked first.
  list.keepOwnEntriesOf(*response->propertyForKey(DAVXMLGetACLNodeName));
  return list;
}

void AccessChangeRequest::finalizeOperation() {
  // The parts of a 207 are looked at only when the status itself has not already failed the
  // request.
  if (mapStatus({kNotModified})) failIfMultiStatusReportsFailure(*this);
}

ResetAccessRequest::ResetAccessRequest(DAVSessionRef session, std::string_view path)
    : AccessChangeRequest(std::move(session), OrvaneKitDAVPropPatchMethod, path) {
  _initForPropPatchWithPatchDict(*this, {}, {DAVXMLResetACLForAllChildrenNodeName});
}

}  // namespace orvane
