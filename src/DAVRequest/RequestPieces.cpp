#include "src/DAVRequest/RequestPieces.h"

#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/Text.h"
#include "src/DAVRequest/XMLText.h"

namespace orvane {

std::shared_ptr<OrvaneKitDAVMultiStatusBodyReader> multiStatusReaderOf(const OrvaneKitDAVRequest& request) {
  return request.infoForKey(OrvaneKit_DAVMultiStatusBodyReaderInfo).ifObject<OrvaneKitDAVMultiStatusBodyReader>();
}

void setXMLBody(OrvaneKitDAVRequest& request, std::string document) {
  setXMLBody(request, fitsXML(document) ? std::optional(Data(std::move(document))) : std::nullopt);
}

void setXMLBody(OrvaneKitDAVRequest& request, std::optional<Data> document) {
  if (!document) {
    throw InvalidArgumentException(concat("The body of a ", request.method(), " holds text that XML cannot carry"));
  }
  request.setHeader(OrvaneKitDAVContentTypeHeader, "text/xml");
  request.setRequestBodyWithData(std::move(document));
}

void grantWithPresentLockTokens(OrvaneKitDAVRequest& request, const std::vector<std::optional<std::string>>& tokens) {
  std::string lists;
  for (const std::optional<std::string>& token : tokens) {
    if (token) append(lists, "(<", *token, ">)");
  }
  if (!lists.empty()) request.setHeader(OrvaneKitDAVIfHeader, std::move(lists));
}

}  // namespace orvane
