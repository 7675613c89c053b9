/*
 * Drives operations through queueing, group admission, waiting, abort and failure, and checks from
 * their recorded notifications that a launch ends once and in the right order. A Probe is queued,
 * perhaps blocked, then started, and ends; its gates let a test wait for those points from another
 * thread. A Limit decides whether a queued operation may start, and an end frees a place and has
 * the blocked ones offered again.
 */
#include <gmock/gmock.h>

#include <latch>
#include <random>
#include <set>
#include <thread>

#include <OrvaneKit/InterThreadMessaging/InterThreadMessaging.h>
#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/async/OrvaneKitTQOperation.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/RunLoop.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/Gate.h"
#include "tests/harness/Preferences.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

const OrvaneKitTQError kOwnError("TestDomain", 7);
const OrvaneKitTQError kGeneralError(kQVGeneralErrorDomain, kQVErrorGeneral);
// Takes the place of a mark tag in a story, so it must differ from the tags the tests use.
constexpr int kEnded = 1000;

/// An operation that is its own delegate and keeps the story of its marks and ends.
class Probe : public OrvaneKitTQOperation, public TQNotificationDelegate {
 public:
  static std::shared_ptr<Probe> make(std::shared_ptr<TQGroup> group = nullptr, bool runLoopBased = false) {
    auto probe = std::make_shared<Probe>();
    probe->_runLoopBased = runLoopBased;
    probe->setOperationGroup(std::move(group));
    probe->setNotificationDelegate(probe);
    return probe;
  }

  static std::shared_ptr<Probe> waiting() { return make(nullptr, true); }

  // A run-loop-based probe has no work and no time limit: it occupies its worker until something
  // ends it from outside. The gate opens first, so a test can tell that the worker has got this
  // far.
  void dispatch() override {
    started.open();
    _runLoopBased ? runOperationWithTimeOut(0) : OrvaneKitTQOperation::dispatch();
  }

  void operationNotify(OrvaneKitTQOperation&, const Notification& notification) override {
    const bool isEnd = notification.name == OrvaneKitTQOperationEndedNotification;
    const int step = isEnd ? kEnded : static_cast<int>(notification.userInfo.at(OrvaneKitTQMarkTagKey).asInteger());
    // The step is stored before a gate opens, so whoever waits for a gate finds the story complete
    // up to there. atEnd comes last because it may throw or launch the operation again.
    story.with([step](auto& steps) { steps.push_back(step); });
    if (step == kTQMarkBlocked) blocked.open();
    if (!isEnd) return;
    ended.open();
    atEnd();
  }

  bool isRunLoopBased() const override { return _runLoopBased; }
  using OrvaneKitTQOperation::runOperationWithTimeOut;

  Guarded<std::vector<int>> story;
  Gate started, blocked, ended;
  std::function<void()> finalize = [] {};
  std::function<void()> atEnd = [] {};

 private:
  void finalizeOperation() override { finalize(); }
  void handleNotificationOfChildOperation(OrvaneKitTQOperation& child, const Notification& notification) override {
    operationNotify(child, notification);
  }

  bool _runLoopBased = false;
};

// A place is taken in operationShouldBeLaunchedNow and given back in operationHasEnded, so the
// count holds only if each admitted operation ends once. With a limit of 0 nothing is ever
// admitted.
class Limit : public TQGroup {
 public:
  explicit Limit(int most) : _most(most) {}

  bool operationShouldBeLaunchedNow(OrvaneKitTQOperation&) override {
    ++questions;
    if (isFull()) return false;
    ++_running;
    return true;
  }

  void operationHasEnded(OrvaneKitTQOperation&) override {
    // The place must be free before the blocked operations are offered again, or they would be
    // refused once more and could stay blocked.
    --_running;
    OrvaneKitTQOperation::unblockAllOperationsForGroup(this);
  }

  bool isFull() const override { return _running >= _most; }

  std::atomic<int> questions = 0;

 private:
  const int _most;
  int _running = 0;  // Guarded by the queue lock.
};

/// Queues `count` operations in a group that admits none, and waits until all are blocked.
std::vector<std::shared_ptr<Probe>> blockedProbes(int count) {
  const auto group = std::make_shared<Limit>(0);
  std::vector<std::shared_ptr<Probe>> probes;
  for (int i = 0; i < count; ++i) probes.emplace_back(Probe::make(group))->async();
  for (const auto& probe : probes) probe->blocked.wait();
  return probes;
}

TEST(OperationQueue, RunsOnAsManyWorkersAsTheSettingAllows) {
  writePreferences({{"quent.OrvaneKit.ThreadMax", 3}});
  // The first three bodies wait for each other, so they need three workers at the same time; with
  // fewer the test would hang. A fourth worker that took work would show up in the set.
  std::latch allBusy(3);
  Guarded<std::set<Thread>> workers;
  std::vector<std::shared_ptr<Probe>> probes;
  for (int i = 0; i < 10; ++i) {
    probes.emplace_back(Probe::make())->async([&, i] {
      workers.with([](auto& threads) { threads.insert(Thread::current()); });
      if (i < 3) allBusy.arrive_and_wait();
    });
  }
  for (const auto& probe : probes) {
    probe->ended.wait();
    EXPECT_THAT(probe->story.get(), ElementsAre(kTQMarkQueued, kTQMarkStarted, kEnded));
    EXPECT_EQ(probe->error(), std::nullopt);
  }
  EXPECT_EQ(workers.get().size(), 3u);
}

TEST(OperationQueue, GroupStartsItsBlockedOperationsInOrderWithoutHoldingUpOthers) {
  const auto group = std::make_shared<Limit>(1);
  Gate release;
  const auto first = Probe::make(group);
  first->async([&] { release.wait(); });

  constexpr int kCount = 2000;
  // Needs no lock: the group lets one operation run at a time, and the test reads the order only
  // after the last has ended.
  std::vector<int> order;
  std::vector<std::shared_ptr<Probe>> line;
  for (int i = 0; i < kCount; ++i) line.emplace_back(Probe::make(group))->async([&order, i] { order.push_back(i); });
  const auto outsider = Probe::make();
  outsider->async();
  outsider->ended.wait();
  release.open();
  line.back()->ended.wait();

  EXPECT_EQ(order.size(), std::size_t{kCount});
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_THAT(line.back()->story.get(), ElementsAre(kTQMarkQueued, kTQMarkBlocked, kTQMarkStarted, kEnded));
  // The bound is 10,000 questions for 2,000 operations. Asking the whole remaining line after each
  // end would take about 2000 * 2000 / 2, or two million.
  EXPECT_LT(group->questions, 5 * kCount) << "the blocked line is walked again after every end";
}

TEST(OperationQueue, RefusedOperationThatHoldsAnErrorEndsUnstarted) {
  const auto probe = blockedProbes(1).front();
  probe->setError(kOwnError);
  // A null group reaches blocked operations whatever their group. Limit(0) refuses again, but an
  // operation that already holds an error is ended instead of staying blocked, without a started
  // mark.
  OrvaneKitTQOperation::unblockAllOperationsForGroup(nullptr);
  probe->ended.wait();
  EXPECT_EQ(probe->error(), kOwnError);
  EXPECT_THAT(probe->story.get(), ElementsAre(kTQMarkQueued, kTQMarkBlocked, kEnded));
}

TEST(OperationQueue, EndsThePendingOperationsOfOneGroupAndAbortsAllThoughListenersThrow) {
  const CapturedLog log;
  const auto ours = blockedProbes(2);
  const auto theirs = blockedProbes(1).front();
  ours[1]->atEnd = theirs->atEnd = [] { throw std::runtime_error("broken"); };
  const auto running = Probe::waiting();
  running->async();
  running->started.wait();

  OrvaneKitTQOperation::endAllPendingOperationsOfGroup(ours[0]->operationGroup().get(), kOwnError);
  for (const auto& probe : ours) EXPECT_EQ(probe->error(), kOwnError);
  EXPECT_FALSE(theirs->hasEnded());

  OrvaneKitTQOperation::abortAllOperations();
  running->ended.wait();
  EXPECT_EQ(theirs->error(), OrvaneKitTQAbortError());
  EXPECT_EQ(running->error(), OrvaneKitTQAbortError());
}

TEST(OperationQueue, IdleWorkersEnd) {
  Gate workerEnded;
  Probe::make()->async([&] { Thread::atExit([&] { workerEnded.open(); }); });
  workerEnded.wait();
}

TEST(OperationQueue, ProcessExitsCleanlyWhileOperationsRun) {
  // This test's process returns from main with four workers waiting and more operations queued.
  std::vector<std::shared_ptr<Probe>> probes;
  for (int i = 0; i < 8; ++i) probes.emplace_back(Probe::waiting())->async();
  probes[3]->started.wait();
  EXPECT_FALSE(probes[3]->hasEnded());
}

TEST(Operation, EndsOnceAndCanBeLaunchedAgain) {
  const auto probe = Probe::make();
  int finalized = 0;
  probe->finalize = [&] { ++finalized; };
  // Silence holds back the mark but not the end. The first end, without an error, also clears the
  // error set before, and the second is ignored; only async() below begins a launch that can end
  // anew.
  probe->setSilent(true);
  probe->markWithTag(1);
  probe->setError(kOwnError);
  probe->endOperationWithError(std::nullopt);
  probe->endOperationWithError(kOwnError);
  EXPECT_EQ(probe->error(), std::nullopt);
  EXPECT_THAT(probe->story.get(), ElementsAre(kEnded));

  Gate again;
  probe->async([&] {
    probe->endOperationWithError(kOwnError);
    again.open();
  });
  again.wait();
  EXPECT_EQ(probe->error(), kOwnError);
  EXPECT_EQ(finalized, 1);
}

TEST(Operation, ExceptionNeverEndsAsSuccess) {
  const CapturedLog log;
  const auto raise = [] { throw std::runtime_error("broken"); };

  // The exception comes from a body, from a body in place of a wait, after an error was set, and
  // from finalizeOperation. An error already set is kept; otherwise the general one is put in.
  const auto plain = Probe::make(), waiting = Probe::waiting(), failing = Probe::make(), finalizing = Probe::make();
  plain->async(raise);
  waiting->async(raise);
  failing->async([&] {
    failing->setError(kOwnError);
    raise();
  });
  finalizing->finalize = raise;
  finalizing->async();
  for (const auto& probe : {plain, waiting, failing, finalizing}) {
    probe->ended.wait();
    EXPECT_EQ(probe->error(), probe == failing ? kOwnError : kGeneralError);
    EXPECT_THAT(probe->story.get(), ElementsAre(kTQMarkQueued, kTQMarkStarted, kEnded));
  }

  const auto parent = Probe::make(), child = Probe::make();
  // The exception does not leave syncFor, so it shows only as the child's error, and the parent's
  // current child is cleared even on this path.
  child->syncFor(*parent, raise);
  EXPECT_EQ(child->error(), kGeneralError);
  EXPECT_EQ(parent->_currentChildOperation(), nullptr);
  EXPECT_THAT(log.text(), AllOf(HasSubstr("raised exception broken"), HasSubstr("Uncatched exception broken")));
}

TEST(Operation, ChildReportsMarksToItsParentButNoEnd) {
  const auto parent = Probe::make(), child = Probe::make();
  parent->async([&] {
    // Mark 5 reaches the parent's story through handleNotificationOfChildOperation. The child's
    // end and error stay with the child: the parent records one end, its own, and no error.
    child->syncFor(*parent, [&] {
      EXPECT_EQ(child->mainOperation(), parent);
      EXPECT_EQ(child->operationThread(), Thread::current());
      child->markWithTag(5);
      child->endOperationWithError(kOwnError);
    });
  });
  parent->ended.wait();
  EXPECT_THAT(parent->story.get(), ElementsAre(kTQMarkQueued, kTQMarkStarted, 5, kEnded));
  EXPECT_EQ(parent->error(), std::nullopt);
  EXPECT_TRUE(child->story.get().empty());
}

TEST(Operation, WithoutADelegateNotifiesTheQueueingThreadIfThatListens) {
  const auto first = std::make_shared<OrvaneKitTQOperation>(), second = std::make_shared<OrvaneKitTQOperation>();
  Thread firstHeardOn;
  Gate secondEnded;
  const auto observation = NotificationCenter::defaultCenter().addObserver(
      OrvaneKitTQOperationEndedNotification, [&](const Notification& notification) {
        if (notification.object.asObject<OrvaneKitTQOperation>() == second) return secondEnded.open();
        firstHeardOn = Thread::current();
      });

  first->async();
  RunLoop::current().runUntil([&] { return bool(firstHeardOn); });
  EXPECT_EQ(firstHeardOn, Thread::current());

  // This thread queues the operation and exits without running its loop, so the notification has
  // to be delivered some other way than through it.
  std::jthread([&] { second->async(); }).join();
  secondEnded.wait();
  EXPECT_EQ(second->error(), std::nullopt);
}

TEST(OperationWait, TimesOutOnlyWhenNothingHappens) {
  EXPECT_THROW(Probe::make()->runOperationWithTimeOut(1), InternalInconsistencyException);

  const auto probe = Probe::waiting();
  int ticks = 0;
  // Six ticks 250 ms apart last 1.5 s, longer than the limit of 1 s. Each tick is activity that
  // starts the limit afresh, so the wait times out only about a second after the last one.
  std::shared_ptr<RunLoopTimer> timer = std::make_shared<RunLoopTimer>([&] {
    if (++ticks < 6) timer->fireAfter(250ms);
  });
  // The wait runs the loop in this mode, so the timer has to be added to it in order to fire
  // meanwhile.
  RunLoop::current().add(timer, OrvaneKitTQOperationRunLoopMode);
  timer->fireAfter(250ms);
  probe->runOperationWithTimeOut(1);

  EXPECT_EQ(ticks, 6);
  ASSERT_TRUE(probe->error()->is(OrvaneKitTQErrorDomain, kTQErrorTimedOut));
  EXPECT_EQ(probe->error()->userInfo().at(OrvaneKitTQTimeOutLengthKey), Value(1));
}

TEST(OperationWait, ReturnsWhenItsLaunchHasEndedThoughTheNextHasBegun) {
  const auto probe = Probe::waiting();
  Gate firstReturned;
  probe->atEnd = [&] {
    if (probe->error() == kOwnError) probe->async();
  };
  probe->async([&] {
    // Posted rather than called, so that the end comes inside the wait below. atEnd then launches
    // the probe again, and the wait must still notice the end of its own launch. The gate started
    // opens only in dispatch(), which this body replaces, so it proves the second launch.
    OrvaneKit_tq_performSelector([&] { probe->endOperationWithError(kOwnError); }, {});
    probe->runOperationWithTimeOut(0);
    firstReturned.open();
  });
  firstReturned.wait();
  probe->started.wait();
  EXPECT_FALSE(probe->hasEnded());
}

TEST(OperationAbort, EndsAWaitingOperationAtOnceAndLeavesASynchronousOneAlone) {
  const auto probes = blockedProbes(2);
  probes[1]->setError(kOwnError);
  for (const auto& probe : probes) {
    // A blocked operation ends within the call, so nothing is waited for. The second abort adds no
    // end, and an error set earlier is kept over the abort error.
    probe->abortOperation();
    probe->abortOperation();
    EXPECT_TRUE(probe->operationWasAborted());
    EXPECT_THAT(probe->story.get(), ElementsAre(kTQMarkQueued, kTQMarkBlocked, kEnded));
  }
  EXPECT_EQ(probes[0]->error(), OrvaneKitTQAbortError());
  EXPECT_EQ(probes[1]->error(), kOwnError);

  const auto synchronous = Probe::make();
  synchronous->abortOperation();
  EXPECT_FALSE(synchronous->hasEnded());
}

TEST(OperationAbort, EndsAParentOnceAndStartsNothingFurther) {
  for (const bool isChild : {true, false}) {
    const auto parent = Probe::make(), inner = Probe::waiting(), next = Probe::make();
    Gate returned;
    parent->async([&] {
      isChild ? inner->syncFor(*parent) : inner->dispatch();
      // The abort has come by now, so the body is skipped and next ends with the abort error.
      // Ending the parent once more with success changes nothing.
      next->syncFor(*parent, [] { FAIL() << "started after the abort"; });
      parent->endOperationWithError(std::nullopt);
      returned.open();
    });
    inner->started.wait();
    parent->abortOperation();
    returned.wait();

    EXPECT_THAT(parent->story.get(), ElementsAre(kTQMarkQueued, kTQMarkStarted, kEnded));
    for (const auto& probe : {parent, inner, next}) EXPECT_EQ(probe->error(), OrvaneKitTQAbortError());
  }
}

TEST(OperationStress, EachEndsOnceWhileThreadsQueueAbortAndReadmit) {
  writePreferences({{"quent.OrvaneKit.ThreadMax", 6}});
  const std::shared_ptr<TQGroup> groups[] = {nullptr, std::make_shared<Limit>(1), std::make_shared<Limit>(2)};
  constexpr int kRounds = 1500;
  std::vector<std::shared_ptr<Probe>> probes;
  std::mt19937 random(1);
  for (int i = 0; i < kRounds; ++i) probes.push_back(Probe::make(groups[random() % 3], random() % 4 == 0));

  const auto queueEvery = [&](int offset) {
    for (int i = offset; i < kRounds; i += 2) probes[i]->async();
  };
  const auto abortSome = [&] {
    // An abort before async() leaves an operation alone, so the loop waits until each probe it
    // takes has been queued. Both aborting threads take the same probes and so race each other as
    // well.
    for (int i = 0; i < kRounds; ++i) {
      // Those that wait end by no other means; for the others the abort races their start and their end.
      if (!probes[i]->isRunLoopBased() && i % 2 == 0) continue;
      while (!probes[i]->isAsync()) std::this_thread::yield();
      probes[i]->abortOperation();
      OrvaneKitTQOperation::unblockAllOperationsForGroup(nullptr);
    }
  };
  {
    std::jthread threads[] = {std::jthread(queueEvery, 0), std::jthread(queueEvery, 1), std::jthread(abortSome),
                              std::jthread(abortSome)};
  }

  for (const auto& probe : probes) probe->ended.wait();
  for (const auto& probe : probes) {
    const std::vector<int> story = probe->story.get();
    EXPECT_EQ(std::count(story.begin(), story.end(), kEnded), 1);
    EXPECT_EQ(probe->error().value_or(OrvaneKitTQAbortError()), OrvaneKitTQAbortError());
  }
}

}  // namespace
}  // namespace orvane::test
