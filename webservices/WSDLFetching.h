#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <OrvaneKit/platform/URL.h>

namespace orvane {

struct WSDLDocument {
  std::string bytes;
  std::optional<URL> url;  ///< Where it came from in the end; none for bytes that the caller supplied.
};

/// Answers the document at a URL, or none when it cannot be had whole.
using WSDLFetcher = std::function<std::optional<WSDLDocument>(const URL& url)>;

/// Reads regular files, and http and https URLs with their redirects, blocking the calling thread. `timeout` counts
/// from now and is for all fetches together.
WSDLFetcher makeWSDLFetcher(std::chrono::milliseconds timeout = std::chrono::minutes(1));

}  // namespace orvane
