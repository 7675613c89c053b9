#include <algorithm>
#include <utility>

#include <OrvaneKit/platform/RunLoop.h>
#include <OrvaneKit/platform/Thread.h>

#include "platform/RunLoopMode.h"
#include "platform/ScopeExit.h"

namespace orvane {
namespace {

/// Counts a time-out down. It works in seconds as a double, which "forever" cannot overflow.
class Countdown {
 public:
  explicit Countdown(RunLoop::Seconds timeout) : _timeout(timeout) {}

  RunLoop::Seconds remaining() const {
    return std::max(_timeout - RunLoop::Seconds(Clock::now() - _start), RunLoop::Seconds::zero());
  }
  bool hasRunOut() const { return remaining() == RunLoop::Seconds::zero(); }

  std::chrono::milliseconds nextSleep() const {
    constexpr RunLoop::Seconds kLongestSleep = std::chrono::hours(24);
    return std::chrono::ceil<std::chrono::milliseconds>(std::min(remaining(), kLongestSleep));
  }

 private:
  using Clock = std::chrono::steady_clock;

  const RunLoop::Seconds _timeout;
  const Clock::time_point _start = Clock::now();
};

}  // namespace

RunLoop& RunLoop::current() {
  thread_local RunLoop* loop = nullptr;
  if (!loop) {
    const std::shared_ptr<RunLoop> owner(new RunLoop);
    owner->_waker->rememberLoop(owner);
    owner->addCommonMode(kRunLoopDefaultMode);
    Thread::atExit([owner] { loop = nullptr; });
    loop = owner.get();
  }
  return *loop;
}

RunLoop::RunLoop() : _waker(std::make_shared<RunLoopSource>([] {})) {}

RunLoop::~RunLoop() = default;

bool RunLoop::runUntil(const std::function<bool()>& done, Seconds timeout) {
  const Countdown countdown(timeout);
  while (!done()) {
    runInMode(kRunLoopDefaultMode, countdown.remaining());
    if (countdown.hasRunOut()) return done();
  }
  return true;
}

void RunLoop::runPending(std::string_view mode) {
  while (runInMode(mode, Seconds::zero())) {
  }
}

bool RunLoop::runInMode(std::string_view modeName, Seconds timeout) {
  const Countdown countdown(timeout);
  std::unique_lock lock(_mutex);
  RunLoopMode& mode = modeNamed(modeName);

  std::shared_ptr<RunLoopSource> source = mode.takeReadySource(lock);
  while (!source) {
    mode.poll(lock, countdown.nextSleep());
    source = mode.takeReadySource(lock);
    if (!source && countdown.hasRunOut()) return false;
  }
  lock.unlock();

  const ScopeExit restoreMode([this, outer = std::exchange(_runningMode, &mode)] { _runningMode = outer; });
  source->_perform();
  return true;
}

int RunLoop::descriptor() {
  const std::lock_guard lock(_mutex);
  return modeNamed(kRunLoopDefaultMode).exportDescriptor();
}

void RunLoop::wakeUp() { _waker->signal(); }

std::string RunLoop::currentMode() const { return _runningMode ? _runningMode->name : kRunLoopDefaultMode; }

void RunLoop::add(const std::shared_ptr<RunLoopSource>& source, std::string_view modeName) {
  source->rememberLoop(shared_from_this());
  const std::lock_guard lock(_mutex);
  if (modeName != kRunLoopCommonModes) return modeNamed(modeName).add(source);
  _commonSources.insert(source);
  for (const auto& mode : _modes) {
    if (mode->isCommon) mode->add(source);
  }
}

void RunLoop::remove(const std::shared_ptr<RunLoopSource>& source, std::string_view modeName) {
  const std::lock_guard lock(_mutex);
  if (modeName != kRunLoopCommonModes) return modeNamed(modeName).remove(*source);
  _commonSources.erase(source);
  for (const auto& mode : _modes) {
    if (mode->isCommon) mode->remove(*source);
  }
}

void RunLoop::addCommonMode(std::string_view modeName) {
  const std::lock_guard lock(_mutex);
  RunLoopMode& mode = modeNamed(modeName);
  if (std::exchange(mode.isCommon, true)) return;
  for (const auto& source : _commonSources) mode.add(source);
}

RunLoopMode& RunLoop::modeNamed(std::string_view name) {
  for (const auto& mode : _modes) {
    if (mode->name == name) return *mode;
  }
  RunLoopMode& mode = *_modes.emplace_back(std::make_unique<RunLoopMode>(std::string(name)));
  mode.add(_waker);
  return mode;
}

void RunLoop::sourceWasSignalled(const RunLoopSource& source) {
  const std::lock_guard lock(_mutex);
  for (const auto& mode : _modes) mode->sourceWasSignalled(source);
}

void RunLoop::removeFromAllModes(const std::shared_ptr<RunLoopSource>& source) {
  const std::lock_guard lock(_mutex);
  _commonSources.erase(source);
  for (const auto& mode : _modes) mode->remove(*source);
}

}  // namespace orvane
