#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <OrvaneKit/platform/RunLoopSource.h>

namespace orvane {

/// The mode in which an application runs its loop.
inline constexpr char kRunLoopDefaultMode[] = "RunLoopDefaultMode";

/// Not a mode to run in: it stands for every common mode, present or future. The default mode is one of them.
inline constexpr char kRunLoopCommonModes[] = "RunLoopCommonModes";

class RunLoopMode;

/// A thread's loop for waiting on sources. Delegates of asynchronous transactions are called from it.
///
/// A run serves the sources of one mode, uses no CPU while it waits, and may be nested in another run. What a source
/// throws leaves the run, and the loop stays usable. Only a loop's own thread may run it; any thread may add and
/// remove sources and wake it up.
///
/// An application without a main loop of its own calls `runUntil`. One that has a main loop watches `descriptor` there
/// and calls `runPending` whenever it is readable.
class ORVANE_EXPORT RunLoop final : public std::enable_shared_from_this<RunLoop> {
 public:
  using Seconds = std::chrono::duration<double>;
  static constexpr Seconds kForever = Seconds::max();

  /// The calling thread's loop, which lives until that thread ends; `shared_from_this` keeps it longer.
  static RunLoop& current();

  ~RunLoop();

  /// Runs in the default mode until `done`, which is asked first and again after each source. False when `timeout`
  /// passed before that.
  bool runUntil(const std::function<bool()>& done, Seconds timeout = kForever);

  /// Performs the sources of `mode` that are ready, without waiting for more.
  void runPending(std::string_view mode = kRunLoopDefaultMode);

  /// Waits for one source of `mode` and performs it. False when `timeout` passed without any.
  bool runInMode(std::string_view mode, Seconds timeout);

  /// A descriptor that is readable while the default mode has work. It stays the loop's: do not read or close it.
  int descriptor();

  /// Makes the present run, or else the next, return as if it had performed a source; `runUntil` asks again.
  void wakeUp();

  /// The mode of the innermost run; the default mode when the loop is not running. For the loop's own thread.
  std::string currentMode() const;

  /// Adding a source to a mode that has it, or removing it from one that does not, changes nothing.
  void add(const std::shared_ptr<RunLoopSource>& source, std::string_view mode);
  void remove(const std::shared_ptr<RunLoopSource>& source, std::string_view mode);

  void addCommonMode(std::string_view mode);

 private:
  friend class RunLoopSource;

  RunLoop();

  RunLoopMode& modeNamed(std::string_view name);
  void sourceWasSignalled(const RunLoopSource& source);
  void removeFromAllModes(const std::shared_ptr<RunLoopSource>& source);

  const std::shared_ptr<RunLoopSource> _waker;  // In every mode.
  const RunLoopMode* _runningMode = nullptr;    // Used by the loop's own thread only.

  std::mutex _mutex;
  std::vector<std::unique_ptr<RunLoopMode>> _modes;                   // Guarded by _mutex, as is each mode.
  std::unordered_set<std::shared_ptr<RunLoopSource>> _commonSources;  // Guarded by _mutex.
};

}  // namespace orvane
