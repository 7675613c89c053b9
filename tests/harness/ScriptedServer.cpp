#include "tests/harness/ScriptedServer.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <stdexcept>

#include "platform/ScopeExit.h"
#include "platform/SystemCall.h"
#include "platform/Text.h"
#include "tests/harness/ScriptedConnection.h"

namespace orvane::test {
namespace {

bool fits(std::string_view pattern, std::string_view text) {
  if (pattern.ends_with('*')) return text.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern.empty() || pattern == text;
}

ScriptedServer::Handler always(Reply reply) {
  return [reply = std::move(reply)](const Request&) { return reply; };
}

/// Copies of the result call one and the same handler, so that it keeps its state from one request to the next.
ScriptedServer::Handler shared(ScriptedServer::Handler handler) {
  return [one = std::make_shared<ScriptedServer::Handler>(std::move(handler))](const Request& request) {
    return (*one)(request);
  };
}

/// For this thread and those that it starts, but not for the process: a SIGPIPE in the library must still show.
void blockBrokenPipeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace

bool Route::matches(const Request& request) const {
  return fits(method, request.method) && fits(path, request.path) && fits(host, request.host);
}

ScriptedServer::ScriptedServer()
    : _listeners{_port.listen(kLoopback), _port.listen(kProxiedLoopback)}, _fallback(always(Reply(404))) {
  trustTestAuthority();
  _acceptor = std::thread(&ScriptedServer::acceptConnections, this);
}

ScriptedServer::~ScriptedServer() {
  _stop.open();
  _acceptor.join();
}

std::string ScriptedServer::url(std::string_view path) const { return concat("http://", kLoopback, ':', port(), path); }

std::string ScriptedServer::secureURL(std::string_view path) const {
  return concat("https://", kLoopback, ':', port(), path);
}

void ScriptedServer::actAsProxy() const { setProxyEnvironment(url("")); }

void ScriptedServer::enqueue(Reply reply) {
  const std::lock_guard lock(_mutex);
  _replies.push_back(std::move(reply));
}

void ScriptedServer::enqueue(Route route, Reply reply) {
  const std::lock_guard lock(_mutex);
  _routedReplies.emplace_back(std::move(route), std::move(reply));
}

void ScriptedServer::on(Route route, Reply reply) { on(std::move(route), always(std::move(reply))); }

void ScriptedServer::on(Route route, Handler handler) {
  const std::lock_guard lock(_mutex);
  _handlers.emplace_front(std::move(route), shared(std::move(handler)));
}

void ScriptedServer::otherwise(Reply reply) { otherwise(always(std::move(reply))); }

void ScriptedServer::otherwise(Handler handler) {
  const std::lock_guard lock(_mutex);
  _fallback = shared(std::move(handler));
}

std::vector<Request> ScriptedServer::requests(const Route& route) const { return waitForRequests(0, route); }

std::vector<std::string> ScriptedServer::requestLines(const Route& route) const {
  std::vector<std::string> lines;
  for (const Request& request : requests(route)) lines.push_back(request.line());
  return lines;
}

Request ScriptedServer::lastRequest(const Route& route) const {
  std::vector<Request> matching = requests(route);
  if (matching.empty()) throw std::runtime_error(concat("No such request among: ", join(requestLines(), ", ")));
  return std::move(matching.back());
}

std::vector<Request> ScriptedServer::waitForRequests(std::size_t count, const Route& route) const {
  const auto matches = [&](const Request& request) { return route.matches(request); };
  const auto arrived = [&]() -> std::size_t { return std::ranges::count_if(_requests, matches); };
  std::unique_lock lock(_mutex);
  if (!_changed.wait_for(lock, kPatience, [&] { return arrived() >= count; })) {
    throw std::runtime_error(concat("Only ", arrived(), " of ", count, " requests arrived"));
  }
  std::vector<Request> matching;
  std::ranges::copy_if(_requests, std::back_inserter(matching), matches);
  return matching;
}

void ScriptedServer::forgetRequests() {
  const std::lock_guard lock(_mutex);
  _requests.clear();
}

std::vector<Request> ScriptedServer::tunnels() const {
  const std::lock_guard lock(_mutex);
  return _tunnels;
}

int ScriptedServer::connectionCount() const {
  const std::lock_guard lock(_mutex);
  return _acceptedConnections;
}

void ScriptedServer::waitUntilDisconnected() const {
  std::unique_lock lock(_mutex);
  if (!_changed.wait_for(lock, kPatience, [&] { return _openConnections == 0; })) {
    throw std::runtime_error(concat(_openConnections, " connections stay open"));
  }
}

void ScriptedServer::acceptConnections() {
  blockBrokenPipeSignal();
  std::vector<std::jthread> connections;
  pollfd watched[] = {
      {_stop.descriptor(), POLLIN}, {_listeners[0].descriptor(), POLLIN}, {_listeners[1].descriptor(), POLLIN}};
  while (checkedCall("poll", [&] { return poll(watched, std::size(watched), -1); }) && !watched[0].revents) {
    for (const FileHandle& listener : _listeners) {
      FileHandle socket(accept4(listener.descriptor(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!socket.isOpen()) continue;
      const std::lock_guard lock(_mutex);
      ++_openConnections;
      connections.emplace_back([this, socket = std::move(socket), number = ++_acceptedConnections]() mutable {
        serve(std::move(socket), number);
      });
    }
  }
}

void ScriptedServer::serve(FileHandle handle, int number) {
  try {
    ServerSocket socket(std::move(handle), _stop);
    converse(socket, number);
  } catch (const ConnectionEnded&) {
    // What did arrive is on record.
  }
  const std::lock_guard lock(_mutex);
  --_openConnections;
  _changed.notify_all();
}

void ScriptedServer::converse(ServerSocket& socket, int number) {
  const auto acceptTLSWhenOffered = [&] {
    if (socket.isOfferedTLS()) socket.acceptTLS(_certificate);
  };
  ScriptedConnection connection(socket, number);
  acceptTLSWhenOffered();
  while (true) {
    const Request request = connection.readRequest();
    if (request.method == "CONNECT") {
      recordTunnel(request);
      socket.write("HTTP/1.1 200 Connection established\r\n\r\n");
      acceptTLSWhenOffered();
    } else if (!connection.play(recordAndChooseHandler(request)(request), request)) {
      return;
    }
  }
}

void ScriptedServer::recordTunnel(const Request& request) {
  const std::lock_guard lock(_mutex);
  _tunnels.push_back(request);
}

ScriptedServer::Handler ScriptedServer::recordAndChooseHandler(const Request& request) {
  const std::lock_guard lock(_mutex);
  _requests.push_back(request);
  _changed.notify_all();

  const auto matches = [&](const auto& entry) { return entry.first.matches(request); };
  if (const auto queued = std::ranges::find_if(_routedReplies, matches); queued != _routedReplies.end()) {
    const ScopeExit played([&] { _routedReplies.erase(queued); });
    return always(std::move(queued->second));
  }
  if (const auto standing = std::ranges::find_if(_handlers, matches); standing != _handlers.end())
    return standing->second;
  if (_replies.empty()) return _fallback;
  const ScopeExit played([&] { _replies.pop_front(); });
  return always(std::move(_replies.front()));
}

}  // namespace orvane::test
