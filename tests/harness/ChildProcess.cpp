#include "tests/harness/ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "platform/SystemCall.h"
#include "platform/Text.h"
#include "tests/harness/Loopback.h"

namespace orvane::test {
namespace {

constexpr std::chrono::seconds kTimeToStop{5};
constexpr int kCannotRun = 127;
constexpr int kEndedBySignal = 128;

struct Pipe {
  Pipe() {
    int ends[2];
    checkedCall("pipe", [&] { return pipe2(ends, O_CLOEXEC); });
    readEnd = FileHandle(ends[0]);
    writeEnd = FileHandle(ends[1]);
  }

  FileHandle readEnd;
  FileHandle writeEnd;
};

/// The program leads a process group of its own, and is told to stop when the calling thread ends.
pid_t start(std::vector<std::string> command, const FileHandle& input, const FileHandle& output) {
  std::vector<char*> arguments;
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  const pid_t parent = getpid();
  const pid_t child = checkedCall("fork", fork);
  setpgid(child, 0);
  if (child != 0) return child;

  prctl(PR_SET_PDEATHSIG, SIGTERM);
  dup2(input.descriptor(), STDIN_FILENO);
  dup2(output.descriptor(), STDOUT_FILENO);
  dup2(output.descriptor(), STDERR_FILENO);
  closefrom(STDERR_FILENO + 1);
  if (getppid() == parent) execvp(arguments[0], arguments.data());
  _exit(kCannotRun);
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> command, std::string_view input) : _program(command.at(0)) {
  Pipe pipe;
  pipe.writeEnd.write(input);
  pipe.writeEnd.close();
  _supervisor = std::thread(&ChildProcess::supervise, this, std::move(command), std::move(pipe.readEnd));
  std::unique_lock lock(_mutex);
  _changed.wait(lock, [&] { return _id != 0; });
}

ChildProcess::~ChildProcess() {
  {
    std::unique_lock lock(_mutex);
    kill(-_id, SIGTERM);
    _changed.wait_for(lock, kTimeToStop, [&] { return _exitStatus >= 0; });
    kill(-_id, SIGKILL);
  }
  _supervisor.join();
  waitpid(_id, nullptr, 0);
}

// The program is started here because its life is tied to that of the thread that starts it.
void ChildProcess::supervise(std::vector<std::string> command, FileHandle input) {
  const auto update = [&](const auto& change) {
    const std::lock_guard lock(_mutex);
    change();
    _changed.notify_all();
  };

  Pipe pipe;
  const pid_t id = start(std::move(command), input, pipe.writeEnd);
  pipe.writeEnd.close();
  update([&] { _id = id; });

  std::string buffer(4096, '\0');
  const auto readSome = [&] { return read(pipe.readEnd.descriptor(), buffer.data(), buffer.size()); };
  while (const ssize_t count = checkedCall(_program, readSome)) update([&] { _output.append(buffer, 0, count); });

  // The destructor reaps the program, so that its number cannot pass to another process while it may be signalled.
  siginfo_t end{};
  checkedCall(_program, [&] { return waitid(P_PID, id, &end, WEXITED | WNOWAIT); });
  update([&] { _exitStatus = end.si_status + (end.si_code == CLD_EXITED ? 0 : kEndedBySignal); });
}

std::string ChildProcess::output() const {
  const std::lock_guard lock(_mutex);
  return _output;
}

std::string ChildProcess::waitForOutput(std::string_view text) const {
  return waitUntilOutput([&](std::string_view output) { return output.find(text) != output.npos; });
}

std::string ChildProcess::waitUntilOutput(const std::function<bool(std::string_view)>& isComplete) const {
  std::unique_lock lock(_mutex);
  _changed.wait_for(lock, kPatience, [&] { return _exitStatus >= 0 || isComplete(_output); });
  if (isComplete(_output)) return _output;
  if (_exitStatus == kCannotRun) fail("could not be run");
  fail(_exitStatus < 0 ? "did not write what was awaited" : concat("ended with status ", _exitStatus));
}

int ChildProcess::waitForExit() const {
  std::unique_lock lock(_mutex);
  if (!_changed.wait_for(lock, kPatience, [&] { return _exitStatus >= 0; })) fail("did not end");
  return _exitStatus;
}

void ChildProcess::fail(std::string_view problem) const {
  throw std::runtime_error(concat(_program, ' ', problem, ". Its output:\n", _output));
}

std::vector<std::string_view> logEntries(std::string_view log, std::string_view marker) {
  std::vector<std::string_view> entries;
  for (const std::string_view line : split(log.substr(0, log.rfind('\n') + 1), "\n")) {
    if (const std::size_t at = line.find(marker); at != line.npos) entries.push_back(line.substr(at + marker.size()));
  }
  return entries;
}

}  // namespace orvane::test
