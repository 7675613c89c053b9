// What request classes have in common.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVMultiStatusBodyReader.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

#include "platform/HTTPStatus.h"
#include "platform/Text.h"

namespace orvane {

/// Names on the wire that "DAVConstants.h" does not offer to applications.
inline constexpr char kIfNoneMatchHeader[] = "If-None-Match";
inline constexpr char kTrackingConditionHeader[] = "X-If";
inline constexpr char kGzipCoding[] = "gzip";
inline constexpr char kXMLContentType[] = "text/xml";

/// The rules that most classes have for `mapStatus`.
inline constexpr DAVStatusRule kForbidden{kStatusForbidden, kDAVErrorForbidden};
inline constexpr DAVStatusRule kNotFound{kStatusNotFound, kDAVErrorNotFound};
inline constexpr DAVStatusRule kConflict{kStatusConflict, kDAVErrorConflict};
inline constexpr DAVStatusRule kLocked{kStatusLocked, kDAVErrorLocked};
inline constexpr DAVStatusRule kFailedDependency{kStatusFailedDependency, kDAVErrorFailedDependency};

/// Makes a reader, adds it to `request`, and keeps it in the request's information under `key`.
template <typename Reader, typename... Arguments>
std::shared_ptr<Reader> attachReader(OrvaneKitDAVRequest& request, const char* key, Arguments&&... arguments) {
  auto reader = std::make_shared<Reader>(std::forward<Arguments>(arguments)...);
  request.addResponseBodyReader(reader);
  request.setInfo(reader, key);
  return reader;
}

/// Null when the request has none, or has dropped it.
std::shared_ptr<OrvaneKitDAVMultiStatusBodyReader> multiStatusReaderOf(const OrvaneKitDAVRequest& request);

/// Whether a response of the multistatus names the requested resource, or a path below it, whatever its escapes, its
/// trailing "/" and its scheme and host. A server behind a proxy may answer with the paths of its own root instead.
bool namesRequestedTree(const OrvaneKitDAVRequest& request);

/// Sets the body and its content type, "text/xml". Throws `InvalidArgumentException` for a document with text that XML
/// cannot carry, which `OrvaneKitDAVXMLNode::dataUsingEncoding` answers as none.
void setXMLBody(OrvaneKitDAVRequest& request, std::string document);
void setXMLBody(OrvaneKitDAVRequest& request, std::optional<Data> document);

/// `text` with the password of every URL in it masked, for a log.
std::string withURLPasswordsMasked(std::string_view text);

/// The entry of `headers` with that name in any case, or null.
const Dictionary::value_type* findHeader(const Dictionary& headers, std::string_view name);

/// "(<a>)(<b>)": one list for each token, so that any of them will do (RFC 4918, 10.4.3). None without tokens.
template <typename Tokens>
std::optional<std::string> lockTokenLists(const Tokens& tokens) {
  if (tokens.empty()) return std::nullopt;
  return concat("(<", join(tokens, ">)(<"), ">)");
}

/// Sets "If" to the lists of those of `tokens` that are there, and sets nothing when none is.
void grantWithPresentLockTokens(OrvaneKitDAVRequest& request, const std::vector<std::optional<std::string>>& tokens);

}  // namespace orvane
