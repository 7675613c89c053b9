#pragma once

#include <chrono>
#include <string>

#include <OrvaneKit/platform/FileHandle.h>

namespace orvane::test {

inline constexpr char kLoopback[] = "127.0.0.1";

/// The library never sends requests for `kLoopback` through a proxy; those for this address it does.
inline constexpr char kProxiedLoopback[] = "127.0.0.2";

/// How long the harness waits for something that should happen at once, before it throws.
inline constexpr std::chrono::seconds kPatience{60};

/// A free port, kept bound so that the system gives it to no other test. A server that sets `SO_REUSEADDR`, as nearly
/// all do, can still listen on it. Until one does, connections to it are refused.
class ReservedPort {
 public:
  ReservedPort();

  int number() const { return _number; }

  /// A socket that listens on this port of `address`.
  FileHandle listen(const std::string& address) const;

 private:
  FileHandle _socket;
  int _number;
};

/// Sets `http_proxy` and `https_proxy`. The library reads them once: call this before its first request.
void setProxyEnvironment(const std::string& proxyURL);

}  // namespace orvane::test
