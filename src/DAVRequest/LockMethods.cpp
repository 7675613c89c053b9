/*
 * Builds the LOCK and UNLOCK requests and judges their replies. Both ways of making a lock request
 * share initForLocking, which attaches the body readers and sets the headers; they differ in
 * whether the request describes a new lock or names a held one. When the reply is in,
 * finalizeOperation turns its status into success or an error.
 */
#include <OrvaneKit/DAVRequest/LockMethods.h>

#include "platform/Text.h"
#include "src/DAVRequest/RequestPieces.h"
#include "src/DAVRequest/XMLText.h"

namespace orvane {
namespace {

// The owner is escaped as element text, so that characters such as "<" or "&" in a name cannot
// break the document.
std::string lockInfo(std::string_view owner) {
  return concat(
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<D:lockinfo "
      "xmlns:D='DAV:'><D:lockscope><D:exclusive/></D:lockscope>"
      "<D:locktype><D:write/></D:locktype><D:owner><D:href>",
      xmlElementText(owner), "</D:href></D:owner></D:lockinfo>");
}

}  // namespace

OrvaneKitDAVLock::OrvaneKitDAVLock(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource,
                                   std::optional<std::string> owner)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVLockMethod, std::move(resource)) {
  initForLocking();
  // The owner falls back in two steps: the argument, then the session's lock owner, then
  // "anonymous".
  if (!owner) owner = this->session()->lockOwner();
  setXMLBody(*this, lockInfo(owner.value_or("anonymous")));
}

OrvaneKitDAVLock::OrvaneKitDAVLock(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource,
                                   const Relock& relock)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVLockMethod, std::move(resource)) {
  initForLocking();
  // A relock sends no lock description. The token in the If header tells the server which lock is
  // meant.
  grantRequestWithLockToken(relock.lockToken);
}

void OrvaneKitDAVLock::initForLocking() {
  _initReaderWithClass(*this);
  _reader = attachReader<OrvaneKit_DAVLockBodyReader>(*this, OrvaneKit_DAVLockBodyReaderInfo);
  setHeader(OrvaneKitDAVTimeoutHeader, "Second-3600");
  setHeader(OrvaneKitDAVDepthHeader, OrvaneKitDAVInfiniteDepth);
}

// The reader is consulted after judgeStatus has accepted the reply, so a more precise error set
// there is not replaced by the general one.
void OrvaneKitDAVLock::finalizeOperation() {
  // A log-in page or an error page grants nothing, whatever its status says.
  if (judgeStatus({200, 201}, {{207, kDAVErrorFailedDependency}, kNotFound, kLocked, kFailedDependency}) &&
      !_reader->hasReadProperties()) {
    setDAVError(kDAVErrorGeneral);
  }
}

OrvaneKitDAVUnlock::OrvaneKitDAVUnlock(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource,
                                       std::string_view lockToken)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVUnlockMethod, std::move(resource)) {
  setHeader(OrvaneKitDAVLockTokenHeader, concat('<', lockToken, '>'));
}

void OrvaneKitDAVUnlock::finalizeOperation() { judgeStatus({200, 204}, {kNotFound}); }

}  // namespace orvane
