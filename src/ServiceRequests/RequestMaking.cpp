#include "src/ServiceRequests/RequestMaking.h"

#include <algorithm>

#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>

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
  const std::optional<Data> body = multiStatusReaderOf(request)->data();
  if (request.httpStatusCode() != kStatusMultiStatus || !body || !responses(request).empty()) return false;
  const OrvaneKitDAVXMLTree tree(body->view());
  return !tree.root() || tree.root()->name() != OrvaneKitDAVXMLMultiStatusNodeName;
}

}  // namespace orvane
