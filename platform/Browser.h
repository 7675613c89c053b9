#pragma once

#include <OrvaneKit/platform/URL.h>

namespace orvane {

/// Looked up in `PATH`.
inline constexpr char kBrowserCommand[] = "xdg-open";

/// Starts the command with `url` as its only argument, and does not wait for it. Throws `std::system_error` when it
/// cannot be started. The command opens a URL of any scheme: the caller decides which are safe.
void openInBrowser(const URL& url);

}  // namespace orvane
