/*
 * Fills in requests before they are sent, and looks up or masks text that belongs to them. The
 * string form of `setXMLBody` ends in the optional form, so an unfit document meets the same
 * exception in both, before the request is changed. The functions keep no state between calls.
 */
#include "src/DAVRequest/RequestPieces.h"

#include <algorithm>

#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/HTTPMessage.h>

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

// A URL may have a user and a password before its host (RFC 3986, 3.2.1).
std::string withURLPasswordsMasked(std::string_view text) {
  constexpr std::string_view kSlashes = "//";
  std::string masked(text);
  for (std::size_t start = masked.find(kSlashes); start != masked.npos; start = masked.find(kSlashes, start)) {
    start += kSlashes.size();
    const std::string_view authority =
        std::string_view(masked).substr(start, masked.find_first_of("/<>\" \r\n", start) - start);
    const std::size_t at = authority.rfind('@');
    const std::size_t colon = authority.find(':');
    if (at != authority.npos && colon < at) masked.replace(start + colon + 1, at - colon - 1, kMaskedSecret);
  }
  return masked;
}

const Dictionary::value_type* findHeader(const Dictionary& headers, std::string_view name) {
  // The pointer leads into `headers`, and is good only while that entry stays there.
  const auto header =
      std::ranges::find_if(headers, [name](const auto& entry) { return equalsIgnoringCase(entry.first, name); });
  return header == headers.end() ? nullptr : &*header;
}

void grantWithPresentLockTokens(OrvaneKitDAVRequest& request, const std::vector<std::optional<std::string>>& tokens) {
  // These views point into `tokens`, and are joined before the function returns. Tokens "a", none
  // and "b" give "(<a>)(<b>)".
  std::vector<std::string_view> present;
  for (const std::optional<std::string>& token : tokens) {
    if (token) present.emplace_back(*token);
  }
  if (auto lists = lockTokenLists(present)) request.setHeader(OrvaneKitDAVIfHeader, std::move(*lists));
}

}  // namespace orvane
