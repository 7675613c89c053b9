#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Proxies.h>
#include <OrvaneKit/platform/URL.h>

namespace orvane {

struct HTTPProxy {
  std::string host;
  int port = 80;

  /// From the proxy's URL. A stream never sends them by itself: its request carries "Proxy-Authorization".
  std::optional<std::string> user;
  std::optional<std::string> password;

  /// How the proxy itself is spoken to.
  std::string scheme = "http";

  /// Reads "[scheme://][user[:password]@]host[:port]"; none when there is no host in it.
  static std::optional<HTTPProxy> parse(std::string_view text);

  friend bool operator==(const HTTPProxy&, const HTTPProxy&) = default;
};

struct ProxySettings {
  /// The proxies for http and for https URLs. Both are none when `no_proxy` holds "*".
  std::optional<HTTPProxy> http;
  std::optional<HTTPProxy> https;

  /// The hosts and domains that are reached directly, in lower case and without a leading ".".
  std::vector<std::string> exceptions;

  /// What the environment said at the first call, or at the last `reloadProxySettings`. Never null; any thread.
  static std::shared_ptr<const ProxySettings> current();
};

/// The proxy that the current settings name for `url`; none when it is reached directly.
std::optional<HTTPProxy> proxyForURL(const URL& url);

}  // namespace orvane
