/*
 * Builds lock requests with a timeout header; the refreshing constructor alone stores a token, by
 * which `postOperation` later tells a refresh from a first lock.
 */
#include "src/ServiceRequests/LockRequests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/HTTPStatus.h"
#include "platform/Text.h"
#include "src/ServiceRequests/ServiceReaders.h"

namespace orvane {
namespace {

/// Whole seconds, within what the header can say (RFC 4918, 10.7).
std::string timeoutText(double duration) {
  constexpr double kLongest = std::numeric_limits<std::uint32_t>::max();
  // Capping comes before rounding, since `llrint` has no dependable result for a value too large
  // for its type. So 90.6 gives "Second-91", while zero, negative and NaN durations give
  // "Second-0".
  return concat("Second-", duration > 0 ? std::llrint(std::min(duration, kLongest)) : 0);
}

}  // namespace

QVDAVLock::QVDAVLock(DAVSessionRef session, std::string_view path, double duration, std::optional<std::string> owner)
    : OrvaneKitDAVLock(std::move(session), path, std::move(owner)), _lockDuration(duration) {
  setHeader(OrvaneKitDAVTimeoutHeader, timeoutText(duration));
}

QVDAVLock::QVDAVLock(DAVSessionRef session, std::string_view path, const Relock& relock, double duration)
    : OrvaneKitDAVLock(std::move(session), path, relock), _lockDuration(duration), _refreshedToken(relock.lockToken) {
  setHeader(OrvaneKitDAVTimeoutHeader, timeoutText(duration));
  attachReader<QVDAVDataReader>(*this, QVDAVDataReaderInfo);
}

void QVDAVLock::postOperation() {
  if (_refreshedToken && _tokenIsUnknown && httpStatusCode() == kStatusPreconditionFailed) {
    _tokenIsUnknown(*_refreshedToken);
  }
}

}  // namespace orvane
