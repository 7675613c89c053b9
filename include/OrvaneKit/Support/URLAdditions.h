// Building URLs from pieces, and with or without their credentials. Any thread may call these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/URL.h>

namespace orvane {

/// 80 for "http", 443 for "https", else 0.
ORVANE_EXPORT int OrvaneKitclassicPortForScheme(std::string_view scheme);

/// Parses `text` without the white space around it and with "%20" for each space within; none when it is no URL.
ORVANE_EXPORT std::optional<URL> OrvaneKitURLWithDirtyString(std::string_view text);

/// The URL of the escaped `uri`, which gets a leading "/" if it has none, on `host`, in brackets if that is an IPv6
/// address. A port that is 0 or the scheme's classic one is left out. None when the pieces make no URL.
ORVANE_EXPORT std::optional<URL> OrvaneKitURLWithScheme(std::string_view scheme, std::string_view host, int port,
                                                        std::string_view uri = {});

/// The decoded path; with a query, the quoted path, "?" and the query as written. None for a URL without a path.
ORVANE_EXPORT std::optional<std::string> OrvaneKituri(const URL& url);

/// `url` with `user` put in after its "://", or unchanged when it has none. An empty user removes the user name.
ORVANE_EXPORT URL OrvaneKitURLWithUsername(const URL& url, std::string_view user);

/// A URL with a user name loses that name, its password and its fragment; any other stays as it is.
ORVANE_EXPORT URL OrvaneKitURLWithoutUsername(const URL& url);

/// The same, but the user name is kept.
ORVANE_EXPORT URL OrvaneKitURLWithoutPassword(const URL& url);

}  // namespace orvane
