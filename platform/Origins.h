// The scheme, the host and the port of a URL (RFC 9110, 4.2 and 4.3.1).
#pragma once

#include <string>
#include <string_view>

#include <OrvaneKit/platform/URL.h>

#include "platform/Text.h"

namespace orvane {

inline constexpr int kHTTPPort = 80;
inline constexpr int kHTTPSPort = 443;

inline bool isHTTP(const URL& url) { return url.scheme() == "http" || url.scheme() == "https"; }

/// The port that http or https has when a URL names none; `otherwise` for any other scheme.
constexpr int classicPort(std::string_view scheme, int otherwise = 0) {
  return scheme == "http" ? kHTTPPort : scheme == "https" ? kHTTPSPort : otherwise;
}

/// The URL's own port, or else the classic one of its scheme.
inline int portOf(const URL& url) { return url.port().value_or(classicPort(url.scheme())); }

/// `host` as a URL writes it: an IPv6 address goes in brackets, unless it has them.
inline std::string hostInURL(std::string_view host) {
  return host.find(':') != host.npos && !host.starts_with('[') ? concat('[', host, ']') : std::string(host);
}

}  // namespace orvane
