#include <gmock/gmock.h>

#include <memory>
#include <thread>

#include "src/Support/ThreadSafeMutableDictionary.h"

namespace orvane::test {
namespace {

using Table = ThreadSafeMutableDictionary<std::shared_ptr<int>>;

TEST(ThreadSafeMutableDictionary, IgnoresOrRemovesForAMissingValue) {
  Table table;
  table.setObject(std::make_shared<int>(1), "a");
  table.setValue(std::make_shared<int>(2), "b");
  table.setObject(nullptr, "a");
  table.setValue(nullptr, "b");
  EXPECT_THAT(table.keyEnumerator(), testing::ElementsAre("a"));
  EXPECT_EQ(*table.objectForKey("a").value(), 1);
  table.setValue(std::nullopt, "a");
  EXPECT_EQ(table.count(), 0);
}

TEST(ThreadSafeMutableDictionary, RemovesAValueOnlyWhileItIsTheOneThatWasRead) {
  Table table;
  const auto read = std::make_shared<int>(1);
  const auto storedSince = std::make_shared<int>(2);
  table.setObject(storedSince, "a");
  table.removeObjectForKey("a", read);
  table.removeObjectForKey("b", read);
  EXPECT_EQ(table.objectForKey("a"), storedSince);
  table.removeObjectForKey("a", storedSince);
  EXPECT_EQ(table.count(), 0);
}

TEST(ThreadSafeMutableDictionary, DestroysValuesOutsideItsLock) {
  Table table;
  std::vector<std::size_t> counts;
  const auto countAndDelete = [&](const int* number) {
    counts.push_back(table.count());
    delete number;
  };
  table.setObject({new int(1), countAndDelete}, "key");
  table.setObject({new int(2), countAndDelete}, "key");
  table.removeObjectForKey("key");
  EXPECT_THAT(counts, testing::ElementsAre(1, 0));
}

TEST(ThreadSafeMutableDictionary, ServesSeveralThreadsAtOnce) {
  constexpr std::size_t kThreads = 4;
  ThreadSafeMutableDictionary<std::string> table;
  const auto work = [&](const std::string& own) {
    for (int round = 0; round < 2000; ++round) {
      table.setObject(own, own);
      for (const std::string& key : table.keyEnumerator()) ASSERT_EQ(table.objectForKey(key).value_or(key), key);
      ASSERT_LE(table.count(), kThreads);
      table.removeObjectForKey(own);
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < kThreads; ++i) threads.emplace_back(work, std::to_string(i));
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(table.count(), 0);
}

}  // namespace
}  // namespace orvane::test
