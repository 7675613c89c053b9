#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <OrvaneKit/Session/QVVelloxSession.h>

#include "tests/harness/ApacheServer.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::bench {

/// What all benchmarks share: the server, which asks nobody for a password, and a folder for local files.
struct Site {
  /// Keeps the library away from the user's own preferences and stores.
  Site();

  /// Makes the folder at that path of the disk anew, empty.
  void clearFolder(std::string_view path) const;

  const test::TemporaryFolder scratch;
  const test::ApacheServer apache{{.logsRequests = false}};
};

/// Where a path of the member's disk lies on the server.
std::string serverPath(std::string_view path);

/// A synchronous session with default settings.
std::shared_ptr<QVVelloxSession> openDisk(int port);

/// Answers the transaction's result, or throws.
Value resultOf(const QVTransactionRef& transaction);

/// Bytes without a pattern; the same ones for the same seed.
std::string noise(std::size_t size, std::size_t seed);

}  // namespace orvane::bench
