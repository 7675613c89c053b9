#pragma once

#include <openssl/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/FileHandle.h>

#include "tests/harness/Certificates.h"
#include "tests/harness/OpenSSLHandles.h"
#include "tests/harness/ScriptedMessages.h"

namespace orvane::test {

/// The client has gone or talks nonsense, or the server is stopping.
struct ConnectionEnded {};

/// The scripted server's end of a connection, in the clear or under TLS. Every wait may throw `ConnectionEnded`.
class ServerSocket {
 public:
  /// `socket` does not block. Waits end when `stop` opens.
  ServerSocket(FileHandle socket, Gate stop);
  ~ServerSocket();

  /// Waits for the client's next byte, and tells whether it opens a TLS handshake.
  bool isOfferedTLS() const;

  /// The certificate is for the host that the client names in the handshake, and for the loopback addresses.
  void acceptTLS(Certificate kind);
  bool isSecure() const { return _tls != nullptr; }

  /// Without the line's end.
  std::string readLine();
  std::string read(std::size_t count);
  void write(std::string_view bytes);

  void waitFor(const Gate& gate) const;

  /// The connection will end with a reset instead of in good order.
  void resetOnClose();

 private:
  void await(short events, int gate = -1) const;
  void fillBuffer();

  /// Repeats a call on the socket, or on its TLS layer, until it has a positive result.
  template <typename Call>
  std::size_t complete(short events, Call call);

  const FileHandle _socket;
  const Gate _stop;
  OpenSSLHandle<SSL> _tls{nullptr, nullptr};
  std::string _buffer;
};

}  // namespace orvane::test
