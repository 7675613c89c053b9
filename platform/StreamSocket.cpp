#include "platform/StreamSocket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

#include "platform/SystemCall.h"

namespace orvane {
namespace {

FileHandle openPoller() {
  return FileHandle(checkedCall("epoll_create1", [] { return epoll_create1(EPOLL_CLOEXEC); }));
}

/// A transfer that would have to wait moves nothing.
std::size_t bytesMoved(ssize_t result, std::string_view call) {
  if (result >= 0) return static_cast<std::size_t>(result);
  if (errno != EAGAIN && errno != EINTR) throwSystemError(call);
  return 0;
}

}  // namespace

StreamSocket::StreamSocket(FileHandle socket) : _poller(openPoller()), _socket(std::move(socket)) {
  watch(false, true);
}

StreamSocket::StreamSocket(const std::string& host, int port) : _poller(openPoller()) {
  const addrinfo hints = {.ai_flags = AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
  addrinfo* found = nullptr;
  if (const int code = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found)) {
    throw HostLookupFailure{code};
  }
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(found, freeaddrinfo);
  for (; found; found = found->ai_next) {
    _untriedAddresses.emplace(_untriedAddresses.begin(), reinterpret_cast<const char*>(found->ai_addr),
                              found->ai_addrlen);
  }
  connectToNextAddress(EADDRNOTAVAIL);
}

void StreamSocket::connectToNextAddress(int lastError) {
  for (; !_untriedAddresses.empty(); lastError = errno) {
    sockaddr_storage address = {};
    const auto length = static_cast<socklen_t>(_untriedAddresses.back().size());
    std::memcpy(&address, _untriedAddresses.back().data(), length);
    _untriedAddresses.pop_back();

    watch(false, false);
    _socket = FileHandle(socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!_socket.isOpen()) continue;
    if (connect(_socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
        errno == EINPROGRESS) {
      return watch(false, true);
    }
  }
  throwSystemError("connect", lastError);
}

bool StreamSocket::finishConnecting() {
  pollfd writable = {.fd = _socket.descriptor(), .events = POLLOUT};
  if (checkedCall("poll", [&] { return poll(&writable, 1, 0); }) == 0) return false;

  int error = 0;
  socklen_t size = sizeof error;
  checkedCall("getsockopt", [&] { return getsockopt(_socket.descriptor(), SOL_SOCKET, SO_ERROR, &error, &size); });
  if (error != 0) connectToNextAddress(error);
  return error == 0;
}

void StreamSocket::watch(bool reading, bool writing) {
  // A socket that stayed in the poller would report a hang-up even when nothing is asked.
  epoll_ctl(readiness(), EPOLL_CTL_DEL, _socket.descriptor(), nullptr);
  epoll_event event = {.events = (reading ? EPOLLIN : 0U) | (writing ? EPOLLOUT : 0U)};
  if (event.events == 0) return;
  checkedCall("epoll_ctl", [&] { return epoll_ctl(readiness(), EPOLL_CTL_ADD, _socket.descriptor(), &event); });
}

std::optional<std::size_t> StreamSocket::read(std::span<char> buffer) {
  const ssize_t result = recv(_socket.descriptor(), buffer.data(), buffer.size(), MSG_DONTWAIT);
  if (result == 0 && !buffer.empty()) return std::nullopt;
  return bytesMoved(result, "recv");
}

std::size_t StreamSocket::write(std::string_view bytes) {
  return bytesMoved(send(_socket.descriptor(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL), "send");
}

}  // namespace orvane
