#pragma once

#include <string>
#include <string_view>

#include "tests/harness/ScriptedMessages.h"
#include "tests/harness/ServerSocket.h"

namespace orvane::test {

/// Reads requests and writes replies in HTTP/1.1 (RFC 9112). Every call may throw `ConnectionEnded`.
class ScriptedConnection {
 public:
  ScriptedConnection(ServerSocket& socket, int number) : _socket(socket), _number(number) {}

  Request readRequest();

  /// Answers whether the connection stays open.
  bool play(const Reply& reply, const Request& request);

 private:
  HeaderList readHeaders();
  std::string readBody(const Request& request);
  void resolveTarget(Request& request);
  void writeHead(const Reply& reply);
  void writeBody(const Reply& reply);
  void writeInChunks(std::string_view bytes, std::size_t chunkSize);

  ServerSocket& _socket;
  const int _number;
  std::string _tunnelAuthority;
};

}  // namespace orvane::test
