#include "platform/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <OrvaneKit/platform/Thread.h>

#include "platform/ScopeExit.h"
#include "platform/SystemCall.h"

namespace orvane {
namespace {

void check(int error) {
  if (error != 0) throwSystemError(kBrowserCommand, error);
}

/// The browser may outlive the application, so it takes over neither its files, its input, its session nor the way in
/// which it treats signals.
pid_t spawnBrowser(std::string url) {
  posix_spawn_file_actions_t files;
  check(posix_spawn_file_actions_init(&files));
  const ScopeExit destroyFiles([&] { posix_spawn_file_actions_destroy(&files); });
  check(posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
  check(posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1));

  posix_spawnattr_t attributes;
  check(posix_spawnattr_init(&attributes));
  const ScopeExit destroyAttributes([&] { posix_spawnattr_destroy(&attributes); });
  sigset_t signals;
  sigemptyset(&signals);
  check(posix_spawnattr_setsigmask(&attributes, &signals));
  sigfillset(&signals);
  check(posix_spawnattr_setsigdefault(&attributes, &signals));
  check(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID));

  std::string command = kBrowserCommand;
  char* const arguments[] = {command.data(), url.data(), nullptr};
  pid_t child = 0;
  check(posix_spawnp(&child, kBrowserCommand, &files, &attributes, arguments, environ));
  return child;
}

}  // namespace

void openInBrowser(const URL& url) {
  // The command may run for as long as the browser does, and stays a zombie afterwards unless somebody waits for it.
  const auto reap = [child = spawnBrowser(url.text())] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) continue;
  };
  if (!Thread::detach("orvane-browser", reap)) reap();
}

}  // namespace orvane
