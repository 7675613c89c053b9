/*
 * Carries out GET, PUT and POST on one resource. Each constructor fixes the method and attaches
 * the body to send, the reader for the reply, or both; `finalizeOperation` then turns the status
 * into the request's result.
 */
#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/DAVRequest/TransferMethods.h>

#include "src/DAVRequest/RequestPieces.h"

namespace orvane {
namespace {

// Both GET classes share this table. A 304 is reported as an error of its own, so a caller can
// tell an unchanged resource from a failure.
constexpr DAVStatusRule kGetRules[] = {{200, kDAVSuccess}, {304, kDAVErrorNotModified}, kForbidden, kNotFound};

}  // namespace

OrvaneKitDAVGet::OrvaneKitDAVGet(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVGetMethod, std::move(resource)),
      _reader(attachReader<OrvaneKit_DAVGetReader>(*this, OrvaneKit_DAVGetReaderInfo)) {}

void OrvaneKitDAVGet::finalizeOperation() { mapStatus(kGetRules, kDAVErrorUnexpectedStatus); }

OrvaneKitDAVGetToFile::OrvaneKitDAVGetToFile(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource,
                                             std::shared_ptr<FileHandle> fileHandle)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVGetMethod, std::move(resource)) {
  // This reader has the same key as the one of `OrvaneKitDAVGet` but another type, so a lookup by
  // that key must allow for both.
  attachReader<OrvaneKit_DAVGetToFileReader>(*this, OrvaneKit_DAVGetReaderInfo, std::move(fileHandle));
}

void OrvaneKitDAVGetToFile::finalizeOperation() { mapStatus(kGetRules, kDAVErrorUnexpectedStatus); }

OrvaneKitDAVPut::OrvaneKitDAVPut(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource, Data body)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVPutMethod, std::move(resource)) {
  setRequestBodyWithData(std::move(body));
}

// A PUT may answer 201 for a new resource, or 204 when there is nothing to send back.
void OrvaneKitDAVPut::finalizeOperation() { judgeStatus({200, 201, 204}, {kForbidden, kNotFound, kConflict, kLocked}); }

OrvaneKitDAVPost::OrvaneKitDAVPost(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource, Data body)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVPostMethod, std::move(resource)),
      _reader(attachReader<OrvaneKit_DAVGetReader>(*this, OrvaneKit_DAVGetReaderInfo)) {
  setRequestBodyWithData(std::move(body));
}

void OrvaneKitDAVPost::finalizeOperation() { judgeStatus({200}, {kNotFound}); }

}  // namespace orvane
