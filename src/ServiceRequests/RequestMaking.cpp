#include "src/ServiceRequests/RequestMaking.h"

#include <algorithm>

#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>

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

bool holdsNoMultiStatus(const OrvaneKitDAVRequest& request) {
  const std::optional<std::string> root = multiStatusReaderOf(request)->rootName();
  if (request.httpStatusCode() != kStatusMultiStatus || !root || !responses(request).empty()) return false;
  return *root != OrvaneKitDAVXMLMultiStatusNodeName;
}

}  // namespace orvane
