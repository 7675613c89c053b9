#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVMultiStatusBodyReader.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStatus.h"

namespace orvane {

bool OrvaneKitDAVMultiStatusBodyReader::holdsWholeBody() const {
  const std::optional<DAVResponses> parsed = parse(data().value_or(Data()).view());
  return parsed && !parsed->empty();
}

void OrvaneKitDAVMultiStatusBodyReader::bodyHasEnded(OrvaneKitDAVRequest& request, std::string_view body) {
  if (std::optional<DAVResponses> parsed = parse(body)) {
    _responses.set(std::move(*parsed));
  } else if (request.httpStatusCode() == kStatusMultiStatus &&
             (!body.empty() || request.method() == OrvaneKitDAVPropFindMethod)) {
    request.setError(davError(kDAVErrorGeneral));
  }
}

std::optional<DAVResponses> OrvaneKitDAVMultiStatusBodyReader::parse(std::string_view body) const {
  DAVResponses parsed;
  const OrvaneKitDAVXMLTree tree(body, [&](OrvaneKitDAVXMLNode&& child) {
    if (child.name() == OrvaneKitDAVXMLResponseNodeName) parsed.push_back(_responseClass(std::move(child)));
  });
  if (!tree.root()) return std::nullopt;
  return parsed;
}

}  // namespace orvane
