#include "platform/HTTPTransport.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <span>

#include "platform/CryptoUse.h"
#include "platform/SystemCall.h"

namespace orvane {
namespace {

constexpr std::size_t kMostIdleTransports = 16;
constexpr std::size_t kMostSpareHandles = 4;
constexpr long kMostIdleConnections = 8;

bool watch(const FileHandle& epoll, int descriptor, std::uint32_t events) {
  epoll_event event = {.events = events, .data = {.fd = descriptor}};
  return epoll_ctl(epoll.descriptor(), EPOLL_CTL_ADD, descriptor, &event) == 0 ||
         (errno == EEXIST && epoll_ctl(epoll.descriptor(), EPOLL_CTL_MOD, descriptor, &event) == 0);
}

/// A broken connection counts as readable: the server may have sent its reason before it hung up.
int curlEvents(std::uint32_t events) {
  return (events & (EPOLLIN | EPOLLHUP | EPOLLERR) ? CURL_CSELECT_IN : 0) | (events & EPOLLOUT ? CURL_CSELECT_OUT : 0);
}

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
    : _epoll(checkedCall("epoll_create1", [] { return epoll_create1(EPOLL_CLOEXEC); })),
      _timer(checkedCall("timerfd_create", [] { return timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC); })),
      _source(std::make_shared<RunLoopSource>([this] { serveDescriptors(); }, _epoll.descriptor())) {
  if (!watch(_epoll, _timer.descriptor(), EPOLLIN)) throwSystemError("epoll_ctl");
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
  _loop->add(_source, mode);
  _transfers[handle] = {std::string(mode), std::move(completion)};

  const CryptoUse use;
  if (curl_multi_add_handle(_multi, handle) != CURLM_OK) throwSystemError("curl_multi_add_handle", ENOMEM);
  act(CURL_SOCKET_TIMEOUT, 0);
  updateTimer();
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

int HTTPTransport::watchSocket(CURL*, curl_socket_t socket, int what, void* transport, void*) {
  const FileHandle& epoll = static_cast<HTTPTransport*>(transport)->_epoll;
  if (what == CURL_POLL_REMOVE) {
    epoll_ctl(epoll.descriptor(), EPOLL_CTL_DEL, socket, nullptr);
    return 0;
  }
  return watch(epoll, socket, (what & CURL_POLL_IN ? EPOLLIN : 0u) | (what & CURL_POLL_OUT ? EPOLLOUT : 0u)) ? 0 : -1;
}

void HTTPTransport::serveDescriptors() {
  std::array<epoll_event, 16> events;
  const int count = epoll_wait(_epoll.descriptor(), events.data(), events.size(), 0);
  if (count <= 0) return;

  const CryptoUse use;
  for (const epoll_event& event : std::span(events).first(count)) {
    if (event.data.fd == _timer.descriptor()) {
      act(CURL_SOCKET_TIMEOUT, 0);
    } else {
      act(event.data.fd, curlEvents(event.events));
    }
  }
  updateTimer();
}

void HTTPTransport::act(curl_socket_t socket, int events) {
  int count = 0;
  curl_multi_socket_action(_multi, socket, events, &count);
  while (const CURLMsg* const message = curl_multi_info_read(_multi, &count)) {
    if (message->msg == CURLMSG_DONE) complete(message->easy_handle, message->data.result);
  }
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
  const bool wasSet = std::exchange(_timerIsSet, milliseconds >= 0);
  if (!wasSet && !_timerIsSet) return;

  itimerspec setting = {};
  // The extra nanosecond tells "at once" from "never".
  if (_timerIsSet) setting.it_value = {.tv_sec = milliseconds / 1000, .tv_nsec = milliseconds % 1000 * 1'000'000 + 1};
  timerfd_settime(_timer.descriptor(), 0, &setting, nullptr);
}

void HTTPTransport::leaveMode(const std::string& mode) {
  const auto isInMode = [&mode](const auto& transfer) { return transfer.second.mode == mode; };
  if (std::ranges::any_of(_transfers, isInMode)) return;
  _loop->remove(_source, mode);
  // Modes overlap where one of them stands for the common modes.
  for (const auto& [handle, transfer] : _transfers) _loop->add(_source, transfer.mode);
}

}  // namespace orvane
