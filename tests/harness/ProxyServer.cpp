#include "tests/harness/ProxyServer.h"

#include "platform/Text.h"

namespace orvane::test {

ProxyServer::ProxyServer(std::string user, std::string password)
    : _user(std::move(user)),
      _password(std::move(password)),
      _process({"tinyproxy", "-d", "-c", _folder.write("tinyproxy.conf", configuration())}) {
  _process.waitForOutput("Accepting connections");
}

std::string ProxyServer::configuration() const {
  const std::string hosts = _folder.write("hosts", "^127\\.[0-9.]*$\n");
  std::string text = concat("Listen ", kLoopback, "\nPort ", port(), "\nFilter \"", hosts, "\"\n",
                            "FilterDefaultDeny Yes\nMaxClients 128\nTimeout 600\nLogLevel Info\n");
  if (!_user.empty()) append(text, "BasicAuth ", _user, ' ', _password, '\n');
  return text;
}

std::string ProxyServer::url() const { return concat("http://", kLoopback, ':', port()); }

std::string ProxyServer::urlWithCredentials() const {
  return _user.empty() ? url() : concat("http://", _user, ':', _password, '@', kLoopback, ':', port());
}

std::vector<std::string> ProxyServer::waitForRequests(std::size_t count) const {
  static constexpr char kMarker[] = "Request (file descriptor ";
  const std::string log =
      _process.waitUntilOutput([&](std::string_view output) { return logEntries(output, kMarker).size() >= count; });
  std::vector<std::string> lines;
  for (const std::string_view entry : logEntries(log, kMarker)) lines.emplace_back(trim(entry.substr(entry.find(' '))));
  return lines;
}

}  // namespace orvane::test
