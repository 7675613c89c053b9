#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// Names a thread. Unlike a `std::thread::id`, it never comes to name another thread after its own has ended.
class ORVANE_EXPORT Thread {
 public:
  /// No thread.
  Thread() = default;

  static Thread current();

  /// Runs `body` on a new thread that nobody joins and that handles no signals. False when the system has none to give.
  static bool detach(const char* name, std::function<void()> body);

  /// Calls `handler` on the calling thread when that thread ends, later handlers first. The end of the process is
  /// not the end of a thread: the main thread's handlers never run.
  static void atExit(std::function<void()> handler);

  explicit operator bool() const { return _number != 0; }
  std::string description() const;

  friend auto operator<=>(const Thread&, const Thread&) = default;

 private:
  explicit Thread(std::uint64_t number) : _number(number) {}

  std::uint64_t _number = 0;
};

}  // namespace orvane
