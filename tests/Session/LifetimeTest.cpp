// What an application may let go of while its requests run, and from how many threads at once.
#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <OrvaneKit/Accounts/QVAccount.h>
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "tests/harness/CountingDelegate.h"
#include "tests/harness/Gate.h"
#include "tests/harness/Loopback.h"
#include "tests/harness/ReleaseOf.h"
#include "tests/harness/ScriptedServer.h"

namespace orvane::test {
namespace {

TEST(Lifetime, EverythingMayBeDroppedWhileRequestsAndTheirCredentialChecksRun) {
  ScriptedServer server;
  const Gate gate;
  server.otherwise(Reply(200, "body").heldBy(gate));

  constexpr int kThreads = 4;
  constexpr int kEach = 6;
  std::mutex mutex;
  std::vector<std::future<void>> released;
  std::vector<std::weak_ptr<QVVelloxSession>> sessions;
  std::vector<std::weak_ptr<QVTransactionDelegate>> delegates;
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) {
          const auto account = QVAccount::accountWithName("alice", "secret", "DEMO");
          auto disk = QVVelloxSession::_velloxSessionWithAccount(account, "127.0.0.1", server.port(), "http");
          auto delegate = std::make_shared<CountingDelegate>();
          disk->setIsSynchronous(false);
          disk->setDelegate(delegate);
          // Half of them have their credentials checked first, in a request inside the request.
          disk->_setIsChecked((t + i) % 2 == 0);
          auto transaction = disk->getDataAtPath("/Documents/a");
          const std::lock_guard lock(mutex);
          released.push_back(releaseOf(*transaction));
          sessions.push_back(disk);
          delegates.push_back(delegate);
          if (i % 3 == 1) transaction->abort();
        }
        // The thread ends without running its loop, so no callback can reach it.
      });
    }
  }
  gate.open();
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (auto& each : released) ASSERT_EQ(each.wait_until(deadline), std::future_status::ready);
  // A transaction lets go of its session just after its context.
  for (const auto& session : sessions) {
    while (!session.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(session.expired());
  }
  for (const auto& delegate : delegates) EXPECT_TRUE(delegate.expired());
}

}  // namespace
}  // namespace orvane::test
