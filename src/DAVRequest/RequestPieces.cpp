#include "src/DAVRequest/RequestPieces.h"

#include <algorithm>

#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/Text.h"
#include "platform/XMLCharacters.h"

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
  request.setHeader(OrvaneKitDAVContentTypeHeader, kXMLContentType);
  request.setRequestBodyWithData(std::move(document));
}

const Dictionary::value_type* findHeader(const Dictionary& headers, std::string_view name) {
  const auto header =
      std::ranges::find_if(headers, [name](const auto& entry) { return equalsIgnoringCase(entry.first, name); });
  return header == headers.end() ? nullptr : &*header;
}

void grantWithPresentLockTokens(OrvaneKitDAVRequest& request, const std::vector<std::optional<std::string>>& tokens) {
  std::vector<std::string_view> present;
  for (const std::optional<std::string>& token : tokens) {
    if (token) present.emplace_back(*token);
  }
  if (auto lists = lockTokenLists(present)) request.setHeader(OrvaneKitDAVIfHeader, std::move(*lists));
}

}  // namespace orvane
