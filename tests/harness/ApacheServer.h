#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/ChildProcess.h"
#include "tests/harness/Loopback.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {

enum class Authentication { none, basic, digest };

/// The password of the members that a server has by default.
inline constexpr char kPassword[] = "open sesame";

struct ApacheOptions {
  Authentication authentication = Authentication::none;
  bool https = false;
  std::chrono::seconds nonceLifetime{300};

  /// Names and passwords. Each member has the folders "/NAME/Documents" and "/NAME/Public", and may use everyone's.
  std::map<std::string, std::string> members{{"alice", kPassword}, {"bob", kPassword}};

  /// Without the log, `requests` answers nothing.
  bool logsRequests = true;

  /// Directives for the end of the configuration file.
  std::string extraConfiguration;
};

/// Apache httpd with mod_dav over a temporary folder, on one port of `kLoopback` and `kProxiedLoopback`. It is ready
/// once it is made. Failures throw.
///
///     ApacheServer apache({.authentication = Authentication::digest, .https = true});
///     apache.write("/alice/Documents/a.txt", "text");
///     fetch(apache.url("/alice/Documents/a.txt"), "alice", kPassword);
class ApacheServer {
 public:
  struct LoggedRequest {
    int connection = 0;  ///< The client's port.
    int status = 0;
    std::string method;
    std::string target;
  };

  explicit ApacheServer(ApacheOptions options = {});

  int port() const { return _port.number(); }
  std::string scheme() const { return _options.https ? "https" : "http"; }

  /// `path` is taken as it stands, so it must be escaped.
  std::string url(std::string_view path = "/", std::string_view host = kLoopback) const;

  /// Where the resource at `path`, which is not escaped, lies in the local file system.
  std::string localPath(std::string_view path = "/") const;

  /// These make the folders above `path` as well, and leave it all writable for the server, which never runs as root.
  void write(std::string_view path, std::string_view contents) const;
  void makeFolder(std::string_view path) const;

  /// None when the file is missing.
  std::optional<std::string> read(std::string_view path) const;
  bool exists(std::string_view path) const;

  /// Every request so far, challenged ones too. Waits for those that are being served.
  std::vector<LoggedRequest> requests() const;

  /// How many connections carried them.
  std::size_t connectionCount() const;

 private:
  std::vector<std::string> prepareCommand() const;
  std::string configuration() const;

  const ApacheOptions _options;
  const TemporaryFolder _folder;
  const ReservedPort _port;
  const ChildProcess _process;
};

}  // namespace orvane::test
