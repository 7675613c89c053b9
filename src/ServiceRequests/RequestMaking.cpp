#include "src/ServiceRequests/RequestMaking.h"

#include <algorithm>

#include "platform/Log.h"

namespace orvane {

void refuseRequest(const std::string& reason) {
  logLine(reason);
  throw InvalidArgumentException(reason);
}

bool mapTrackedConflict(OrvaneKitDAVRequest& request, std::initializer_list<int> statuses) {
  if (!request._isTracked() || std::ranges::count(statuses, request.httpStatusCode()) == 0) return false;
  request.setError(OrvaneKitTQError(kQVTrackingErrorDomain, kQVErrorUnacknowledgedChanges));
  return true;
}

}  // namespace orvane
