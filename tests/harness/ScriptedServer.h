#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/harness/Certificates.h"
#include "tests/harness/Loopback.h"
#include "tests/harness/ScriptedMessages.h"

namespace orvane::test {

class ServerSocket;

/// Picks requests: `{"PUT", "/a"}`, `{"LOCK"}`, `{.host = "www.example"}`. An empty field fits every request, and a
/// field that ends in "*" fits whatever starts like it.
struct Route {
  std::string method;
  std::string path;  ///< Escaped as on the wire, and without the query.
  std::string host;

  bool matches(const Request& request) const;
};

/// A server that records requests and plays the replies that the test gives it. One loopback port speaks HTTP and
/// HTTPS, and serves as a proxy that answers for every host itself. Any thread may call it.
///
///     ScriptedServer server;
///     server.on({"GET", "/a"}, Reply(200, "text"));
///     server.enqueue(Reply(507));
///     fetch(server.url("/a"));
///     EXPECT_EQ(server.lastRequest().header("Depth"), "1");
///
/// A request gets the first of these that exists: the oldest reply queued for a route that fits; the answer of the
/// newest `on` that fits; the oldest reply queued without a route; the answer of `otherwise`, at first a 404.
class ScriptedServer {
 public:
  /// Runs on the connection's own thread, beside other handlers, and may call the server. What it refers to must
  /// outlive the server.
  using Handler = std::function<Reply(const Request&)>;

  /// Listens on `kLoopback` and `kProxiedLoopback`.
  ScriptedServer();
  ~ScriptedServer();

  int port() const { return _port.number(); }
  std::string url(std::string_view path = "/") const;
  std::string secureURL(std::string_view path = "/") const;

  /// Brings the library's requests for every other host here, whatever their scheme and port. Call it before the
  /// first request. A CONNECT is granted at once, and is listed by `tunnels` only.
  void actAsProxy() const;

  /// What later TLS connections are shown; at first a trusted certificate for whichever host they ask for.
  void setCertificate(Certificate kind) { _certificate = kind; }

  /// Replies that are played once.
  void enqueue(Reply reply);
  void enqueue(Route route, Reply reply);

  /// Answers that stand.
  void on(Route route, Reply reply);
  void on(Route route, Handler handler);
  void otherwise(Reply reply);
  void otherwise(Handler handler);

  /// The requests that have arrived whole, oldest first. Each is recorded before it is answered.
  std::vector<Request> requests(const Route& route = {}) const;

  /// The `line()` of each.
  std::vector<std::string> requestLines(const Route& route = {}) const;

  /// Throws when there is none.
  Request lastRequest(const Route& route = {}) const;

  /// Answers the requests once there are at least `count`. Throws when they do not come.
  std::vector<Request> waitForRequests(std::size_t count, const Route& route = {}) const;

  void forgetRequests();

  /// The CONNECT requests.
  std::vector<Request> tunnels() const;

  /// How many connections were accepted.
  int connectionCount() const;

  /// Returns once no connection is open. Throws when one stays.
  void waitUntilDisconnected() const;

 private:
  void acceptConnections();
  void serve(FileHandle handle, int number);
  void converse(ServerSocket& socket, int number);
  void recordTunnel(const Request& request);
  Handler recordAndChooseHandler(const Request& request);

  const ReservedPort _port;
  const FileHandle _listeners[2];
  const Gate _stop;
  std::atomic<Certificate> _certificate = Certificate::trusted;

  mutable std::mutex _mutex;  // Guards the members of this group.
  mutable std::condition_variable _changed;
  std::list<std::pair<Route, Reply>> _routedReplies;
  std::list<std::pair<Route, Handler>> _handlers;
  std::list<Reply> _replies;
  Handler _fallback;
  std::vector<Request> _requests;
  std::vector<Request> _tunnels;
  int _acceptedConnections = 0;
  int _openConnections = 0;

  std::thread _acceptor;
};

}  // namespace orvane::test
