#include <gmock/gmock.h>

#include <thread>

#include <OrvaneKit/InterThreadMessaging/InterThreadMessaging.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/RunLoop.h>

namespace orvane::test {
namespace {

TEST(InterThreadMessaging, DeliversInOrderWhenTheReceiverRunsItsLoop) {
  OrvaneKit_tq_prepareForInterThreadMessages();
  const Thread receiver = Thread::current();
  std::vector<std::string> received;
  const auto observation = NotificationCenter::defaultCenter().addObserver("Named", [&](const Notification& posted) {
    EXPECT_EQ(Thread::current(), receiver);
    received.push_back(posted.userInfo.at("text").asString());
  });

  OrvaneKit_tq_performSelector([&] { received.push_back("own"); }, {});
  OrvaneKit_tq_prepareForInterThreadMessages();
  std::jthread([&] {
    OrvaneKit_tq_postNotificationName("Named", {}, {{"text", "posted"}}, receiver);
    OrvaneKit_tq_postNotificationName("Unobserved", {}, receiver);
    OrvaneKit_tq_performSelector([&] { received.push_back("performed"); }, receiver);
  }).join();
  EXPECT_TRUE(received.empty());

  RunLoop::current().runPending();
  EXPECT_THAT(received, testing::ElementsAre("own", "posted", "performed"));
}

TEST(InterThreadMessaging, RefusesAThreadThatIsUnpreparedOrGoneAndReleasesItsMessages) {
  EXPECT_THROW(OrvaneKit_tq_performSelector([] {}, Thread::current()), InvalidArgumentException);
  EXPECT_NO_THROW(OrvaneKit_tq_performSelector(nullptr, Thread::current()));

  Thread gone;
  const auto held = std::make_shared<int>();
  std::jthread([&] {
    OrvaneKit_tq_prepareForInterThreadMessages();
    gone = Thread::current();
    OrvaneKit_tq_performSelector([held] {}, gone);
  }).join();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_THROW(OrvaneKit_tq_performSelector([] {}, gone), InvalidArgumentException);
}

}  // namespace
}  // namespace orvane::test
