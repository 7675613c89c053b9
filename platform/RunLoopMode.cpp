#include "platform/RunLoopMode.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/SystemCall.h"

namespace orvane {

RunLoopMode::~RunLoopMode() {
  if (_epoll >= 0) close(_epoll);
  if (_wakeEvent >= 0) close(_wakeEvent);
}

void RunLoopMode::add(const std::shared_ptr<RunLoopSource>& source) {
  if (_members.contains(source.get())) return;
  if (source->_descriptor >= 0) {
    openDescriptors();
    watch(source->_descriptor, source.get());
    ++_watchedCount;
  }
  Member& member = _members[source.get()] = {source};
  if (source->_signalled) putInLine(member);
}

void RunLoopMode::remove(const RunLoopSource& source) {
  const auto found = _members.find(&source);
  if (found == _members.end()) return;
  if (source._descriptor >= 0) {
    epoll_ctl(_epoll, EPOLL_CTL_DEL, source._descriptor, nullptr);
    --_watchedCount;
  }
  if (const auto place = found->second.placeInLine) _line.erase(*place);
  _members.erase(found);
}

void RunLoopMode::sourceWasSignalled(const RunLoopSource& source) {
  if (const auto found = _members.find(&source); found != _members.end()) putInLine(found->second);
}

std::shared_ptr<RunLoopSource> RunLoopMode::takeReadySource(std::unique_lock<std::mutex>& lock) {
  constexpr int kMostBetweenPolls = 32;
  if (++_takenSincePoll > kMostBetweenPolls) poll(lock, std::chrono::milliseconds::zero());

  std::shared_ptr<RunLoopSource> source;
  while (!source && !_line.empty()) {
    Member& member = *_line.front();
    _line.pop_front();
    member.placeInLine.reset();
    // A run in another mode may have answered the signal meanwhile.
    const bool wasSignalled = member.source->_signalled.exchange(false);
    if (std::exchange(member.descriptorIsReady, false) || wasSignalled) source = member.source;
  }
  updateWakeEvent();
  return source;
}

void RunLoopMode::poll(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout) {
  _takenSincePoll = 0;
  const int milliseconds = _line.empty() ? static_cast<int>(timeout.count()) : 0;
  if (milliseconds == 0 && _watchedCount == 0) return;
  openDescriptors();

  std::array<epoll_event, 16> events;
  _isSleeping = milliseconds != 0;
  updateWakeEvent();
  lock.unlock();
  const int count = epoll_wait(_epoll, events.data(), events.size(), milliseconds);
  const int error = errno;
  lock.lock();
  _isSleeping = false;
  if (count < 0 && error != EINTR) throwSystemError("epoll_wait", error);

  for (int i = 0; i < count; ++i) {
    const auto found = _members.find(static_cast<const RunLoopSource*>(events[i].data.ptr));
    if (found == _members.end()) continue;
    found->second.descriptorIsReady = true;
    putInLine(found->second);
  }
}

int RunLoopMode::exportDescriptor() {
  openDescriptors();
  _isExported = true;
  updateWakeEvent();
  return _epoll;
}

void RunLoopMode::putInLine(Member& member) {
  if (!member.placeInLine) member.placeInLine = _line.insert(_line.end(), &member);
  updateWakeEvent();
}

void RunLoopMode::openDescriptors() {
  if (_epoll < 0) _epoll = checkedCall("epoll_create1", [] { return epoll_create1(EPOLL_CLOEXEC); });
  if (_wakeEvent >= 0) return;
  _wakeEvent = checkedCall("eventfd", [] { return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); });
  watch(_wakeEvent, nullptr);
}

void RunLoopMode::watch(int descriptor, const RunLoopSource* source) const {
  using Readiness = RunLoopSource::Readiness;
  const Readiness awaited = source ? source->_awaited : Readiness::readable;
  const std::uint32_t events =
      (awaited == Readiness::writable ? 0u : EPOLLIN) | (awaited == Readiness::readable ? 0u : EPOLLOUT);
  epoll_event event = {.events = events, .data = {.ptr = const_cast<RunLoopSource*>(source)}};
  checkedCall("epoll_ctl", [&] { return epoll_ctl(_epoll, EPOLL_CTL_ADD, descriptor, &event); });
}

void RunLoopMode::updateWakeEvent() {
  const bool wanted = !_line.empty() && (_isSleeping || _isExported);
  if (std::exchange(_wakeEventIsSet, wanted) == wanted) return;
  eventfd_t count = 1;
  wanted ? eventfd_write(_wakeEvent, count) : eventfd_read(_wakeEvent, &count);
}

}  // namespace orvane
