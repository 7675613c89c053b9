#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <OrvaneKit/platform/FileHandle.h>

namespace orvane::test {

/// A program that runs beside the test, with its environment, and must stay in the foreground. It ends with this
/// object, or with the process when that crashes. Failures throw, and tell what the program wrote.
///
///     ReservedPort port;
///     ChildProcess php({"php", "-S", concat("127.0.0.1:", port.number()), script});
///     php.waitForOutput("started");
class ChildProcess {
 public:
  /// The program is looked up in `PATH`. It reads `input`, which must be short, and then the end of its input.
  explicit ChildProcess(std::vector<std::string> command, std::string_view input = {});
  ~ChildProcess();

  /// What the program has written so far to its standard output and error streams.
  std::string output() const;

  /// Answers the output once it holds `text`, or satisfies `isComplete`. Throws when the program ends before that.
  std::string waitForOutput(std::string_view text) const;
  std::string waitUntilOutput(const std::function<bool(std::string_view)>& isComplete) const;

  /// Answers the exit status, or 128 plus the number of the signal that ended the program.
  int waitForExit() const;

 private:
  void supervise(std::vector<std::string> command, FileHandle input);
  [[noreturn]] void fail(std::string_view problem) const;

  const std::string _program;
  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  pid_t _id = 0;         // Guarded by _mutex.
  std::string _output;   // Guarded by _mutex.
  int _exitStatus = -1;  // Guarded by _mutex. Negative while the program runs.
  std::thread _supervisor;
};

/// The finished lines of `log` that hold `marker`, each from behind the marker on.
std::vector<std::string_view> logEntries(std::string_view log, std::string_view marker);

}  // namespace orvane::test
