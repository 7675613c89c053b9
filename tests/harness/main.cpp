// The library reads its settings, proxies and configuration once for each process, so every test gets a process and
// a home folder of its own. CTest starts one test at a time; a program asked for several starts itself once for each.
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool passesInOwnProcess(const std::string& test) {
  std::string program = std::filesystem::read_symlink("/proc/self/exe");
  std::string filter = "--gtest_filter=" + test;
  std::string brief = "--gtest_brief=1";
  char* arguments[] = {program.data(), filter.data(), brief.data(), nullptr};
  pid_t child = 0;
  int status = 1;
  if (posix_spawn(&child, arguments[0], nullptr, nullptr, arguments, environ) == 0) waitpid(child, &status, 0);
  return status == 0;
}

class ProcessForEachTest : public testing::EmptyTestEventListener {
  void OnTestIterationStart(const testing::UnitTest& tests, int) override {
    if (tests.test_to_run_count() <= 1) return;
    int failed = 0;
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
      const testing::TestSuite& suite = *tests.GetTestSuite(i);
      for (int j = 0; j < suite.total_test_count(); ++j) {
        if (!suite.GetTestInfo(j)->should_run()) continue;
        const std::string name = std::string(suite.name()) + '.' + suite.GetTestInfo(j)->name();
        std::cout << name << std::endl;
        failed += passesInOwnProcess(name) ? 0 : 1;
      }
    }
    std::cout << tests.test_to_run_count() - failed << " passed, " << failed << " failed" << std::endl;
    std::exit(failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
  }
};

class PrivateHome : public testing::Environment {
  void SetUp() override {
    ASSERT_NE(mkdtemp(_home.data()), nullptr);
    setenv("HOME", _home.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
                             "DISPLAY", "http_proxy", "https_proxy", "no_proxy", "all_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "NO_PROXY", "ALL_PROXY", "SSL_CERT_FILE", "WSDebug", "WSDebugVerbose"}) {
      unsetenv(name);
    }
    // No test may leave the machine: whatever is not meant for loopback meets a proxy that refuses the connection.
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    setenv("https_proxy", "http://127.0.0.1:1", 1);
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(_home, ignored);
  }

  std::string _home = "/tmp/orvanekit-test-XXXXXX";
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ProcessForEachTest);
  testing::AddGlobalTestEnvironment(new PrivateHome);
  return RUN_ALL_TESTS();
}
