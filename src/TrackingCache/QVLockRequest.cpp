#include "src/TrackingCache/QVLockRequest.h"

#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/TrackingCache/QVTrackingCache.h>

#include "src/ServiceRequests/LockRequests.h"
#include "src/Session/SessionPaths.h"
#include "src/TrackingCache/QVChangesRequest.h"
#include "src/Transaction/OperationDispatch.h"

namespace orvane {

std::shared_ptr<QVLockRequest> QVLockRequest::create(std::shared_ptr<QVVelloxSession> disk, std::string_view uri,
                                                     double duration, std::optional<std::string> owner) {
  const bool isTracked = disk->_trackingStore()->isPathTracked(pathWithoutOwner(uri), true);
  auto lock = unlessRefused([&] {
    return QVDAVLock::lockRequestWithSession(isTracked ? disk->_trackingSession() : disk->_sessionData(), uri, duration,
                                             std::move(owner));
  });
  return lock ? std::make_shared<QVLockRequest>(std::move(disk), isTracked, std::move(lock)) : nullptr;
}

void QVLockRequest::dispatch() {
  if (hasEnded()) return;
  const QVTransactionRef locking = runNow(_lock);
  _disk->_lockRequestPostHandler(*locking);
  if (abortIfRequested()) return;

  if (locking->isSuccessful() && _refreshes) {
    runNow(std::make_shared<QVChangesRequest>(_disk, _disk->_trackingStore()));
    // Whoever has aborted may have unlocked by now, and the token must not come back.
    if (abortIfRequested()) return;
    _disk->_lockRequestPostHandler(*locking);
  }
  setDerivedResult(locking->result());
  setDerivedHttpStatusCode(locking->httpStatusCode());
  endOperationWithError(locking->_error());
}

}  // namespace orvane
