#include "platform/HTTPTransport.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/CryptoUse.h"
#include "platform/SystemCall.h"

namespace orvane {
namespace {

using Readiness = RunLoopSource::Readiness;

constexpr std::size_t kMostIdleTransports = 16;
constexpr std::size_t kMostSpareHandles = 4;
constexpr long kMostIdleConnections = 8;

}  // namespace

struct HTTPTransport::Pool {
  std::mutex mutex;
  std::map<const RunLoop*, std::weak_ptr<HTTPTransport>> lent;  // Guarded by mutex.
  std::vector<std::unique_ptr<HTTPTransport>> idle;  // Guarded by mutex. The last has the freshest connections.

  std::shared_ptr<HTTPTransport> lendTo(RunLoop& loop) {
    const std::lock_guard lock(mutex);
    if (const auto found = lent.find(&loop); found != lent.end()) {
      if (auto held = found->second.lock()) return held;
    }
    if (idle.empty()) idle.emplace_back(new HTTPTransport);
    HTTPTransport* const chosen = idle.back().release();
    idle.pop_back();
    chosen->_loop = loop.shared_from_this();
    const std::shared_ptr<HTTPTransport> transport(chosen, [this](HTTPTransport* returned) { takeBack(returned); });
    lent[&loop] = transport;
    return transport;
  }

  void takeBack(HTTPTransport* returned) {
    std::unique_ptr<HTTPTransport> transport(returned);
    const std::shared_ptr<RunLoop> loop = std::move(transport->_loop);
    const std::lock_guard lock(mutex);
    lent.erase(loop.get());
    if (idle.size() < kMostIdleTransports) idle.push_back(std::move(transport));
  }
};

std::shared_ptr<HTTPTransport> HTTPTransport::borrow() {
  static auto* const pool = [] {
    const CryptoUse use;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return new Pool;
  }();
  return pool->lendTo(RunLoop::current());
}

HTTPTransport::HTTPTransport()
    : _timer(checkedCall("timerfd_create", [] { return timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC); })) {
  _multi = curl_multi_init();
  if (!_multi) throwSystemError("curl_multi_init", ENOMEM);
  curl_multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, watchSocket);
  curl_multi_setopt(_multi, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(_multi, CURLMOPT_MAXCONNECTS, kMostIdleConnections);
}

HTTPTransport::~HTTPTransport() {
  const CryptoUse use;
  for (CURL* const handle : _spareHandles) curl_easy_cleanup(handle);
  curl_multi_cleanup(_multi);
}

CURL* HTTPTransport::takeHandle() {
  CURL* const handle = _spareHandles.empty() ? curl_easy_init() : _spareHandles.back();
  if (!handle) throwSystemError("curl_easy_init", ENOMEM);
  if (!_spareHandles.empty()) _spareHandles.pop_back();
  return handle;
}

void HTTPTransport::start(CURL* handle, std::string_view mode, Completion completion) {
  curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
  curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, this);
  _transfers[handle] = {std::string(mode), std::move(completion)};
  for (const auto& [descriptor, source] : _sources) _loop->add(source, mode);

  const CryptoUse use;
  if (curl_multi_add_handle(_multi, handle) != CURLM_OK) throwSystemError("curl_multi_add_handle", ENOMEM);
  serve(CURL_SOCKET_TIMEOUT, 0);
}

void HTTPTransport::resume(CURL* handle) {
  const CryptoUse use;
  if (const CURLcode result = curl_easy_pause(handle, CURLPAUSE_CONT); result != CURLE_OK) {
    curl_multi_remove_handle(_multi, handle);
    complete(handle, result);
  }
  updateTimer();
}

void HTTPTransport::recycle(CURL* handle) {
  const CryptoUse use;
  const auto transfer = _transfers.extract(handle);
  if (transfer) {
    curl_multi_remove_handle(_multi, handle);
    updateTimer();
    leaveMode(transfer.mapped().mode);
  }

  // A reset leaves traces of a failure: the last errno, and a buffer that makes the handle refuse a buffer size.
  long lastErrno = 0;
  curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &lastErrno);
  const bool isClean = transfer && transfer.mapped().hasSucceeded && lastErrno == 0;
  if (!isClean || _spareHandles.size() == kMostSpareHandles) return curl_easy_cleanup(handle);
  curl_easy_reset(handle);
  _spareHandles.push_back(handle);
}

int HTTPTransport::watchSocket(CURL*, curl_socket_t socket, int what, void* transport, void*) try {
  auto& self = *static_cast<HTTPTransport*>(transport);
  self.unwatch(socket);
  if (what == CURL_POLL_IN) {
    self.watch(socket, Readiness::readable, [&self, socket] { self.serve(socket, CURL_CSELECT_IN); });
  } else if (what != CURL_POLL_REMOVE) {
    // Told of no events, libcurl looks for itself.
    const Readiness awaited = what == CURL_POLL_OUT ? Readiness::writable : Readiness::either;
    self.watch(socket, awaited, [&self, socket] { self.serve(socket, 0); });
  }
  return 0;
} catch (const std::exception&) {
  return -1;
}

// libcurl may close a socket before it says that it no longer needs it watched. Its number may be given to another
// descriptor at once, even on another thread, so the run loop lets go of it first.
int HTTPTransport::closeSocket(void* transport, curl_socket_t socket) {
  static_cast<HTTPTransport*>(transport)->unwatch(socket);
  return close(socket);
}

void HTTPTransport::watch(int descriptor, Readiness awaited, std::function<void()> perform) {
  const auto& source = _sources[descriptor] = std::make_shared<RunLoopSource>(std::move(perform), descriptor, awaited);
  for (const auto& [handle, transfer] : _transfers) _loop->add(source, transfer.mode);
}

void HTTPTransport::unwatch(int descriptor) {
  if (const auto watched = _sources.extract(descriptor)) watched.mapped()->removeFromRunLoops();
}

void HTTPTransport::serve(curl_socket_t socket, int events) {
  const CryptoUse use;
  int count = 0;
  curl_multi_socket_action(_multi, socket, events, &count);
  while (const CURLMsg* const message = curl_multi_info_read(_multi, &count)) {
    if (message->msg == CURLMSG_DONE) complete(message->easy_handle, message->data.result);
  }
  updateTimer();
}

void HTTPTransport::complete(CURL* handle, CURLcode result) {
  Transfer& transfer = _transfers.at(handle);
  transfer.hasSucceeded = result == CURLE_OK;
  transfer.completion(result);
}

// Asking libcurl when it has finished, instead of following its timer callback, spares a request on a kept connection
// every system call for the timer. Setting the timer also clears an expiry.
void HTTPTransport::updateTimer() {
  long milliseconds = -1;
  curl_multi_timeout(_multi, &milliseconds);
  if (milliseconds < 0) return unwatch(_timer.descriptor());

  // The extra nanosecond tells "at once" from "never".
  const itimerspec setting = {
      .it_value = {.tv_sec = milliseconds / 1000, .tv_nsec = milliseconds % 1000 * 1'000'000 + 1}};
  timerfd_settime(_timer.descriptor(), 0, &setting, nullptr);
  if (_sources.contains(_timer.descriptor())) return;
  watch(_timer.descriptor(), Readiness::readable, [this] { serve(CURL_SOCKET_TIMEOUT, 0); });
}

void HTTPTransport::leaveMode(const std::string& mode) {
  const auto isInMode = [&mode](const auto& transfer) { return transfer.second.mode == mode; };
  if (std::ranges::any_of(_transfers, isInMode)) return;
  for (const auto& [descriptor, source] : _sources) {
    _loop->remove(source, mode);
    // Modes overlap where one of them stands for the common modes.
    for (const auto& [handle, transfer] : _transfers) _loop->add(source, transfer.mode);
  }
}

}  // namespace orvane
