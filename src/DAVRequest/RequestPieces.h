// What request classes have in common.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVMultiStatusBodyReader.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

namespace orvane {

/// The rules that most classes have for `mapStatus`.
inline constexpr DAVStatusRule kForbidden{403, kDAVErrorForbidden};
inline constexpr DAVStatusRule kNotFound{404, kDAVErrorNotFound};
inline constexpr DAVStatusRule kConflict{409, kDAVErrorConflict};
inline constexpr DAVStatusRule kLocked{423, kDAVErrorLocked};
inline constexpr DAVStatusRule kFailedDependency{424, kDAVErrorFailedDependency};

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

/// Sets the body and its content type, "text/xml". Throws `InvalidArgumentException` for a document with text that XML
/// cannot carry, which `OrvaneKitDAVXMLNode::dataUsingEncoding` answers as none.
void setXMLBody(OrvaneKitDAVRequest& request, std::string document);
void setXMLBody(OrvaneKitDAVRequest& request, std::optional<Data> document);

/// Sets "If" to "(<a>)(<b>)" with those of `tokens` that are there, and sets nothing when none is (RFC 4918, 10.4).
void grantWithPresentLockTokens(OrvaneKitDAVRequest& request, const std::vector<std::optional<std::string>>& tokens);

}  // namespace orvane
