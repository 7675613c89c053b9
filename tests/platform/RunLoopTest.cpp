/*
 * Drives the loop from RunLoop::current() with signalled sources, ports, timers and a watched
 * descriptor, and checks what runs, in which mode and in what order. Callbacks append names to the
 * fixture's list, which the tests then compare. Work is added and signalled first and runs only
 * while the loop is being run, even if another thread asked for it.
 */
#include <gmock/gmock.h>
#include <poll.h>
#include <unistd.h>

#include <thread>

#include <OrvaneKit/platform/RunLoop.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

bool isReadable(int descriptor, int milliseconds = 0) {
  pollfd watched = {.fd = descriptor, .events = POLLIN};
  // A timeout gives 0 and a failure -1, and both count as not readable. With the default of 0
  // milliseconds it only looks and does not wait.
  return poll(&watched, 1, milliseconds) == 1;
}

class RunLoopTest : public testing::Test {
 protected:
  std::shared_ptr<RunLoopSource> signalledSource(const std::string& name, std::string_view mode) {
    auto source = std::make_shared<RunLoopSource>([this, name] { performed.push_back(name); });
    // The signal comes before the source belongs to a loop, so the loop has to find it pending
    // when the source is added.
    source->signal();
    loop.add(source, mode);
    return source;
  }

  RunLoop& loop = RunLoop::current();
  std::vector<std::string> performed;
};

TEST_F(RunLoopTest, ServesASourceOnceAndOnlyInItsModes) {
  // The second signal arrives before the loop has run, and the two must merge into one call.
  signalledSource("default", kRunLoopDefaultMode)->signal();
  signalledSource("common", kRunLoopCommonModes);
  signalledSource("other", "other");
  loop.remove(signalledSource("removed", "other"), "other");

  // "other" is not a common mode yet, so the source added for the common modes stays pending, as
  // does the default one.
  loop.runPending("other");
  EXPECT_THAT(performed, ElementsAre("other"));

  // Making "other" common has to bring in the source that was added for the common modes earlier.
  loop.addCommonMode("other");
  loop.runPending("other");
  loop.runPending();
  EXPECT_THAT(performed, ElementsAre("other", "common", "default"));
  EXPECT_FALSE(loop.runInMode("other", 1ms));
}

TEST_F(RunLoopTest, RunsNestAndSurviveAnException) {
  const auto port = std::make_shared<RunLoopPort>();
  loop.add(port, "outer");
  loop.add(port, "inner");
  // The first message runs in "outer" and starts a nested run in "inner", which takes the second
  // message from the same port. Its exception leaves the nested run, after which the mode must be
  // "outer" again and the third message must still be delivered.
  port->send([this] {
    EXPECT_THROW(loop.runPending("inner"), std::runtime_error);
    performed.push_back(loop.currentMode());
  });
  port->send([this] {
    performed.push_back(loop.currentMode());
    throw std::runtime_error("thrown");
  });
  port->send([this] { performed.push_back("last"); });

  loop.runPending("outer");
  EXPECT_THAT(performed, ElementsAre("inner", "outer", "last"));
}

TEST_F(RunLoopTest, PortCarriesMessagesFromOtherThreadsUntilInvalidated) {
  const auto port = std::make_shared<RunLoopPort>();
  loop.add(port, kRunLoopCommonModes);
  // A plain int is enough, because the messages run on the thread of the loop and the sending
  // threads never touch it.
  int received = 0;
  const auto sendMany = [&] {
    for (int i = 0; i < 5000; ++i) port->send([&received] { ++received; });
  };
  std::jthread first(sendMany), second(sendMany);
  EXPECT_TRUE(loop.runUntil([&] { return received == 10000; }, 60s));

  // This message is still queued when the port is invalidated, and the loop must drop it instead
  // of running it.
  port->send([] { FAIL(); });
  port->invalidate();
  EXPECT_FALSE(port->send([] {}));
  loop.runPending();
}

TEST_F(RunLoopTest, TimerFiresOnceUnlessCancelled) {
  const auto cancelled = std::make_shared<RunLoopTimer>([] { FAIL(); });
  const auto timer = std::make_shared<RunLoopTimer>([this] { performed.push_back("timer"); });
  loop.add(cancelled, kRunLoopDefaultMode);
  loop.add(timer, kRunLoopDefaultMode);
  cancelled->fireAfter(0s);
  // The timer is already due when it is cancelled, so cancelling has to stop a call that merely
  // waits for the loop.
  cancelled->cancel();
  timer->fireAfter(5ms);

  EXPECT_TRUE(loop.runUntil([this] { return !performed.empty(); }, 60s));
  // Runs on for 10 ms to show that the timer does not repeat.
  EXPECT_FALSE(loop.runUntil([this] { return performed.size() > 1; }, 10ms));
}

TEST_F(RunLoopTest, ConstantSignalsDoNotStarveADescriptor) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Nobody reads the byte, so the descriptor stays readable until the loop gets to it.
  ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
  bool wasServed = false;
  loop.add(std::make_shared<RunLoopSource>([&] { wasServed = true; }, pipeEnds[0]), kRunLoopDefaultMode);
  // The callback signals its own source again, so a loop that emptied its signals before it looked
  // at descriptors would never serve the pipe.
  std::shared_ptr<RunLoopSource> busy = std::make_shared<RunLoopSource>([&busy] { busy->signal(); });
  loop.add(busy, kRunLoopDefaultMode);
  busy->signal();

  EXPECT_TRUE(loop.runUntil([&] { return wasServed; }, 60s));
}

TEST_F(RunLoopTest, DescriptorTellsAForeignLoopWhenToRun) {
  const int descriptor = loop.descriptor();
  signalledSource("other", "other");
  // Work waiting in another mode must not wake the foreign loop, which learns about the default
  // mode only.
  EXPECT_FALSE(isReadable(descriptor));

  std::jthread([this] { signalledSource("default", kRunLoopDefaultMode); }).join();
  // Running another mode must leave the descriptor readable, as the default source is still
  // waiting.
  loop.runPending("other");
  EXPECT_TRUE(isReadable(descriptor));
  loop.runPending();
  EXPECT_FALSE(isReadable(descriptor));

  const auto timer = std::make_shared<RunLoopTimer>([this] { performed.push_back("timer"); });
  loop.add(timer, kRunLoopDefaultMode);
  timer->fireAfter(1ms);
  // The loop is not running here, so the descriptor has to become readable by itself when the
  // timer falls due.
  EXPECT_TRUE(isReadable(descriptor, 60000));
  loop.runPending();
  EXPECT_THAT(performed, ElementsAre("other", "default", "timer"));
}

}  // namespace
}  // namespace orvane::test
