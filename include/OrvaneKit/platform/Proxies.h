// The library takes its proxies from the environment variables `http_proxy`, `https_proxy` and `no_proxy`, which it
// reads once. Only a method invocation does not: it has the property `QV_kWSHTTPProxy`.
#pragma once

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// Posted to the default notification centre by `reloadProxySettings`, on its caller's thread.
inline constexpr char kProxySettingsChangedNotification[] = "ProxySettingsChangedNotification";

/// Reads the variables again, for the requests that start from now on. Any thread may call it.
ORVANE_EXPORT void reloadProxySettings();

}  // namespace orvane
