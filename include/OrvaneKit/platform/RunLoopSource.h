// What a run loop can wait for. Each lives in a `shared_ptr`, and a loop keeps those that are added to it.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

class RunLoop;

/// Work that a run loop performs once it has been signalled. Any thread may call a source.
class ORVANE_EXPORT RunLoopSource : public std::enable_shared_from_this<RunLoopSource> {
 public:
  enum class Readiness { readable, writable, either };

  /// With a `descriptor`, the source is also performed for as long as that is ready in the `awaited` way, or broken.
  /// The descriptor stays the caller's, and must stay open while the source is in a loop.
  explicit RunLoopSource(std::function<void()> perform, int descriptor = -1, Readiness awaited = Readiness::readable)
      : _perform(std::move(perform)), _descriptor(descriptor), _awaited(awaited) {}
  virtual ~RunLoopSource() = default;

  /// Has the source performed by the next run in one of its modes. Signals that arrive until then count as one; a
  /// signal sent before the source is added to a loop is kept.
  void signal();

  /// Takes the source out of every mode of every loop.
  void removeFromRunLoops();

 protected:
  int descriptor() const { return _descriptor; }

 private:
  friend class RunLoop;
  friend class RunLoopMode;

  void rememberLoop(const std::shared_ptr<RunLoop>& loop);
  std::vector<std::shared_ptr<RunLoop>> loops();

  const std::function<void()> _perform;
  const int _descriptor;
  const Readiness _awaited;
  std::atomic<bool> _signalled = false;

  std::mutex _loopsMutex;
  std::vector<std::weak_ptr<RunLoop>> _loops;  // Guarded by _loopsMutex. Every loop that it was ever added to.
};

/// A source that is performed once when its time has come. It may then be started again.
class ORVANE_EXPORT RunLoopTimer final : public RunLoopSource {
 public:
  /// The timer is not started yet. Throws `std::system_error` when the process is out of descriptors.
  explicit RunLoopTimer(std::function<void()> fire);
  ~RunLoopTimer() override;

  /// Replaces any earlier start.
  void fireAfter(std::chrono::nanoseconds delay);
  void cancel();
};

/// A source that carries calls to the thread of its run loop. They are made in the order of sending, one for each
/// pass of the loop.
class ORVANE_EXPORT RunLoopPort final : public RunLoopSource {
 public:
  using Message = std::function<void()>;

  RunLoopPort();

  /// Never waits. False, and the message is dropped, when the port has been invalidated.
  bool send(Message message);

  /// Drops the waiting messages, refuses further ones and leaves every run loop.
  void invalidate();

 private:
  void deliverOne();

  std::mutex _mutex;
  std::deque<Message> _messages;  // Guarded by _mutex.
  bool _valid = true;             // Guarded by _mutex.
};

}  // namespace orvane
