#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include <OrvaneKit/platform/RunLoop.h>

#include "platform/SystemCall.h"

namespace orvane {
namespace {

int openTimerDescriptor() {
  return checkedCall("timerfd_create", [] { return timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK); });
}

/// A delay of zero stops the timer.
void setTimer(int descriptor, std::chrono::nanoseconds delay) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(delay);
  const itimerspec setting = {.it_value = {.tv_sec = seconds.count(), .tv_nsec = (delay - seconds).count()}};
  timerfd_settime(descriptor, 0, &setting, nullptr);
}

/// False when the timer was stopped or started anew after the loop had seen it expire.
bool takeExpiry(int descriptor) {
  std::uint64_t expiries = 0;
  return read(descriptor, &expiries, sizeof expiries) > 0;
}

}  // namespace

void RunLoopSource::signal() {
  if (_signalled.exchange(true)) return;
  for (const auto& loop : loops()) loop->sourceWasSignalled(*this);
}

void RunLoopSource::removeFromRunLoops() {
  const auto self = shared_from_this();
  for (const auto& loop : loops()) loop->removeFromAllModes(self);
}

void RunLoopSource::rememberLoop(const std::shared_ptr<RunLoop>& loop) {
  const std::lock_guard lock(_loopsMutex);
  std::erase_if(_loops, [&loop](const auto& known) {
    return known.expired() || (!known.owner_before(loop) && !loop.owner_before(known));
  });
  _loops.push_back(loop);
}

std::vector<std::shared_ptr<RunLoop>> RunLoopSource::loops() {
  std::vector<std::shared_ptr<RunLoop>> living;
  const std::lock_guard lock(_loopsMutex);
  for (const auto& known : _loops) {
    if (auto loop = known.lock()) living.push_back(std::move(loop));
  }
  return living;
}

RunLoopTimer::RunLoopTimer(std::function<void()> fire)
    : RunLoopSource(
          [this, fire = std::move(fire)] {
            if (takeExpiry(descriptor())) fire();
          },
          openTimerDescriptor()) {}

RunLoopTimer::~RunLoopTimer() { close(descriptor()); }

void RunLoopTimer::fireAfter(std::chrono::nanoseconds delay) {
  setTimer(descriptor(), std::max(delay, std::chrono::nanoseconds(1)));
}

void RunLoopTimer::cancel() { setTimer(descriptor(), std::chrono::nanoseconds::zero()); }

RunLoopPort::RunLoopPort() : RunLoopSource([this] { deliverOne(); }) {}

bool RunLoopPort::send(Message message) {
  {
    const std::lock_guard lock(_mutex);
    if (!_valid) return false;
    _messages.push_back(std::move(message));
  }
  signal();
  return true;
}

void RunLoopPort::invalidate() {
  std::deque<Message> dropped;
  {
    const std::lock_guard lock(_mutex);
    _valid = false;
    dropped.swap(_messages);
  }
  removeFromRunLoops();
}

void RunLoopPort::deliverOne() {
  std::unique_lock lock(_mutex);
  if (_messages.empty()) return;
  const Message message = std::move(_messages.front());
  _messages.pop_front();
  const bool hasMore = !_messages.empty();
  lock.unlock();

  if (hasMore) signal();  // Before the call, which may throw.
  message();
}

}  // namespace orvane
