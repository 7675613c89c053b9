#include "tests/harness/Loopback.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstdlib>

#include "platform/SystemCall.h"

namespace orvane::test {
namespace {

FileHandle boundSocket(const std::string& host, int port) {
  FileHandle handle(
      checkedCall("socket", [] { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }));
  const int on = 1;
  setsockopt(handle.descriptor(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {inet_addr(host.c_str())}};
  checkedCall(host,
              [&] { return bind(handle.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address); });
  return handle;
}

int portOf(const FileHandle& socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  checkedCall("getsockname",
              [&] { return getsockname(socket.descriptor(), reinterpret_cast<sockaddr*>(&address), &size); });
  return ntohs(address.sin_port);
}

}  // namespace

// Bound to every address, the port is free on each loopback address. This socket never listens.
ReservedPort::ReservedPort() : _socket(boundSocket("0.0.0.0", 0)), _number(portOf(_socket)) {}

FileHandle ReservedPort::listen(const std::string& address) const {
  FileHandle listener = boundSocket(address, _number);
  checkedCall(address, [&] { return ::listen(listener.descriptor(), SOMAXCONN); });
  return listener;
}

void setProxyEnvironment(const std::string& proxyURL) {
  for (const char* name : {"http_proxy", "https_proxy"}) setenv(name, proxyURL.c_str(), 1);
}

}  // namespace orvane::test
