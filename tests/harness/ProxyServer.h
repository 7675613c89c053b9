#pragma once

#include <string>
#include <vector>

#include "tests/harness/ChildProcess.h"
#include "tests/harness/Loopback.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {

/// Tinyproxy on a loopback port. It forwards requests and CONNECT tunnels to loopback addresses only: ask it for
/// `apache.url(path, kProxiedLoopback)`. It is ready once it is made. Failures throw.
class ProxyServer {
 public:
  /// With a user, the proxy demands Basic authentication. Tinyproxy takes letters, digits, "-", "." and "_" only.
  explicit ProxyServer(std::string user = {}, std::string password = {});

  int port() const { return _port.number(); }

  /// Without the credentials, and with them.
  std::string url() const;
  std::string urlWithCredentials() const;

  /// Sends the library's requests here, with the credentials. Call it before the first request.
  void use() const { setProxyEnvironment(urlWithCredentials()); }

  /// Answers the request lines so far, such as "CONNECT 127.0.0.2:8443 HTTP/1.1", once there are at least `count`.
  /// Refused requests are among them.
  std::vector<std::string> waitForRequests(std::size_t count) const;

 private:
  std::string configuration() const;

  const std::string _user;
  const std::string _password;
  const TemporaryFolder _folder;
  const ReservedPort _port;
  const ChildProcess _process;
};

}  // namespace orvane::test
