#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/FileHandle.h>

namespace orvane {

/// What `StreamSocket` throws for a host that cannot be found.
struct HostLookupFailure {
  int code;  ///< One of `getaddrinfo`.
};

/// A stream socket on which no transfer waits. Failures throw `std::system_error`.
class StreamSocket {
 public:
  /// Takes over a socket that is connected.
  explicit StreamSocket(FileHandle socket);

  /// Looks `host` up, which may block, and starts to connect to its addresses in turn.
  StreamSocket(const std::string& host, int port);

  /// False while the connection is still being made. Throws once the last address has failed.
  bool finishConnecting();

  /// Readable while the socket is ready for what `watch` last asked; at first, when connecting can go on.
  int readiness() const { return _poller.descriptor(); }
  void watch(bool reading, bool writing);

  /// These answer how many bytes could be moved now. `read` answers none at the end of the stream.
  std::optional<std::size_t> read(std::span<char> buffer);
  std::size_t write(std::string_view bytes);

 private:
  void connectToNextAddress(int lastError);

  FileHandle _poller;
  FileHandle _socket;
  std::vector<std::string> _untriedAddresses;  // The next one is last.
};

}  // namespace orvane
