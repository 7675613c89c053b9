// The member account and the desktop around it: the Secret Service and the browser.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

#include <OrvaneKit/Accounts/QVMemberAccount.h>

#include "platform/Text.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/ClientConfiguration.h"
#include "tests/harness/Preferences.h"
#include "tests/harness/TemporaryFolder.h"

// GLib's locks are bare futexes, which the thread sanitizer cannot see, so it takes the calls that GLib's own threads
// make to the C library for races. Only calls that come directly from these libraries are passed over (libsecret is
// among them because GLib's tail calls appear as its own): every access of OrvaneKit's code is still checked.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
  return "called_from_lib:libglib-2.0.so\n"
         "called_from_lib:libgobject-2.0.so\n"
         "called_from_lib:libgio-2.0.so\n"
         "called_from_lib:libsecret-1.so\n";
}

namespace orvane::test {
namespace {

using ::testing::HasSubstr;

class Desktop : public ::testing::Test {
 protected:
  /// Puts a shell script in front of any program of that name.
  void install(std::string_view program, std::string_view script) {
    ASSERT_EQ(chmod(folder.write(program, concat("#!/bin/sh\n", script)).c_str(), 0700), 0);
    setenv("PATH", concat(folder.path(), ':', getenv("PATH")).c_str(), 1);
  }

  static void run(std::vector<std::string> command, std::string_view input = {}) {
    const ChildProcess program(std::move(command), input);
    ASSERT_EQ(program.waitForExit(), 0) << program.output();
  }

  /// A session bus in its usual place, which starts no service by itself.
  void startBus() {
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    const std::string policy = "<allow send_destination='*'/><allow receive_sender='*'/><allow own='*'/>";
    const std::string file =
        folder.write("bus.conf", concat("<busconfig><type>session</type><listen>unix:path=", folder.path("bus"),
                                        "</listen><policy context='default'>", policy, "</policy></busconfig>"));
    bus.emplace(std::vector<std::string>{"dbus-daemon", "--nofork", "--print-address", "--config-file=" + file});
    bus->waitForOutput("guid=");
  }

  void startSecretService() {
    startBus();
    setenv("DBUS_SESSION_BUS_ADDRESS", concat("unix:path=", folder.path("bus")).c_str(), 1);
    keyring.emplace(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, "key");
    run({"gdbus", "wait", "--session", "--timeout=60", "org.freedesktop.secrets"});
  }

  static void store(std::string service, std::string account, std::string_view password) {
    run({"secret-tool", "store", "--label=Test", "service", std::move(service), "account", std::move(account)},
        password);
  }

  static std::shared_ptr<QVMemberAccount> systemAccount(std::string_view member) {
    writePreferences({{"BrakkenMember", member}});
    return QVMemberAccount::accountFromPreferencesWithApplicationID("TEST");
  }

  TemporaryFolder folder;
  std::optional<ChildProcess> bus;
  std::optional<ChildProcess> keyring;
};

#if ORVANEKIT_HAS_SECRET_SERVICE
TEST_F(Desktop, TheSystemsMemberHasThePasswordInTheSecretService) {
  startSecretService();
  store("Other", "bob", "another service's");
  store("Brakken", "alice", "pässword");
  store("Brakken", "carol", "");

  for (const char* member : {"bob", "carol", ""}) EXPECT_EQ(systemAccount(member), nullptr) << member;

  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const auto account = systemAccount("alice");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->name(), "alice");
  EXPECT_EQ(account->password(), "pässword");
  EXPECT_TRUE(account->matchesSystemCredentials());
  EXPECT_FALSE(QVMemberAccount::accountWithName("alice", "wrong", "TEST")->matchesSystemCredentials());
  EXPECT_FALSE(QVMemberAccount::accountWithName("bob", "pässword", "TEST")->matchesSystemCredentials());
}
#endif

TEST_F(Desktop, ABusWithoutASecretServiceHasNoPassword) {
  startBus();
  EXPECT_EQ(systemAccount("alice"), nullptr);
  EXPECT_FALSE(QVMemberAccount::accountWithName("alice", std::nullopt, "TEST")->matchesSystemCredentials());
}

TEST_F(Desktop, NoBusIsLaunchedForAPassword) {
  install("dbus-launch", concat("touch ", folder.path("launched")));
  setenv("DISPLAY", ":77", 1);
  EXPECT_EQ(systemAccount("alice"), nullptr);
  setenv("DBUS_SESSION_BUS_ADDRESS", "autolaunch:", 1);
  EXPECT_EQ(systemAccount("alice"), nullptr);
  EXPECT_FALSE(folder.read("launched"));
}

TEST_F(Desktop, TheBrowserGetsWebPagesOnlyAndLeavesNoZombie) {
  const std::string pipe = folder.path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  install("xdg-open", concat("echo \"$$ $# $1\" >", pipe));
  for (const char* url : {"file:///etc/passwd", "smb://host/share", "--manual", "http:no-host", ""}) {
    EXPECT_FALSE(QVMemberAccount::_openPageInDefaultBrowser(URL::parse(url))) << url;
  }

  // Nothing reads the pipe yet, so the call returns only if it does not wait for the command.
  ScriptedServer server;
  const std::string page = "https://join.example/?a=$(id)&b=';c'";
  serveConfiguration(server, {{"signUpURL", Dictionary{{"en", page}}}});
  QVMemberAccount::signUpNewMember();

  const std::string line = ChildProcess({"cat", pipe}).waitForOutput("\n");
  const auto process = static_cast<pid_t>(leadingInteger(line).value());
  EXPECT_EQ(line, concat(process, " 1 ", page, '\n'));

  // A zombie can still be signalled.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (kill(process, 0) == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_NE(kill(process, 0), 0);
}

TEST_F(Desktop, AMissingBrowserCommandIsReported) {
  setenv("PATH", folder.path().c_str(), 1);
  const CapturedLog log;
  EXPECT_FALSE(QVMemberAccount::_openPageInDefaultBrowser(URL::parse("HTTP://join.example/")));
  EXPECT_THAT(log.text(), HasSubstr("Could not open 'HTTP://join.example/' in browser using xdg-open"));
}

}  // namespace
}  // namespace orvane::test
