// Fetching the client configuration, and reaching the endpoints that it names. The fetches block.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/Transaction/QVTransaction.h>

#include "platform/Origins.h"

namespace orvane {

class OrvaneKitDAVSession;

/// The client configuration, fetched anew from its built-in location; none when that fails.
Value fetchClientConfiguration();

/// The URL that `text` holds; none for any other value.
std::optional<URL> urlFromText(const Value& text);

/// The URL under `key`, or else `builtIn`.
std::optional<URL> configuredURL(const Value& configuration, std::string_view key, std::string_view builtIn);

/// The service listens on the classic ports only: a port in one of its URLs does not count.
constexpr int servicePort(std::string_view scheme) { return classicPort(scheme, kHTTPPort); }

/// A new session, without credentials, for the scheme and the host of a configured URL. Null when it lacks either.
std::shared_ptr<OrvaneKitDAVSession> sessionForConfiguredURL(const std::optional<URL>& url, std::string userAgent);

/// The finished GET of the URL's path followed by `subpath`. The path's first component names the member on whose disk
/// the file lies. Null when there is no such component or no host, and for a malformed `applicationID`.
QVTransactionRef fetchPublishedFile(const URL& url, std::string_view subpath, std::string applicationID);

/// The property list that such a GET has fetched, or none.
Value fetchedPropertyList(const QVTransaction& get);

}  // namespace orvane
