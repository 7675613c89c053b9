/*
 * Runs transactions over operations that end at once and over requests to a scripted local server,
 * and checks the outcome each settles on and the calls its delegate gets. A synchronous run
 * returns a transaction that has already ended, so its state can be read straight away. An
 * asynchronous one reports its end through the run loop of the thread that made it, so a test has
 * to let that loop run before it counts calls. An abort on that thread calls the delegate before
 * it returns.
 */
#include <gmock/gmock.h>

#include <future>
#include <map>
#include <thread>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Transaction/QVTransaction.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/CountingDelegate.h"
#include "tests/harness/Gate.h"
#include "tests/harness/Preferences.h"
#include "tests/harness/ReleaseOf.h"
#include "tests/harness/ScriptedServer.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;

// The dispatch of this operation does nothing but end it with the given error, so no server is
// involved. The status is set beforehand, and a transaction reads it as if a reply had brought it;
// -1 means that there is none.
std::shared_ptr<OrvaneKitTQOperation> endingWith(std::optional<OrvaneKitTQError> error, int status = -1) {
  class Ending : public OrvaneKitTQOperation {
   public:
    void dispatch() override { endOperationWithError(outcome); }
    std::optional<OrvaneKitTQError> outcome;
  };
  auto operation = std::make_shared<Ending>();
  operation->outcome = std::move(error);
  operation->setDerivedHttpStatusCode(status);
  return operation;
}

QVTransactionRef runSynchronously(std::shared_ptr<OrvaneKitTQOperation> operation, QVTransaction::Handler post = {},
                                  bool requiringResult = false) {
  return QVUtilities::_dispatchRequest(std::move(operation), true, {}, std::move(post), {}, requiringResult);
}

class TransactionTest : public testing::Test {
 protected:
  std::shared_ptr<OrvaneKitDAVRequest> request(std::string method, std::string_view path) {
    if (!session) session = std::make_shared<OrvaneKitDAVSession>("http", "127.0.0.1", server.port());
    return std::make_shared<OrvaneKitDAVRequest>(session, std::move(method), path);
  }

  QVTransactionRef asynchronous(std::shared_ptr<OrvaneKitTQOperation> operation) {
    return QVUtilities::_dispatchRequest(std::move(operation), false, delegate, {}, {}, false);
  }

  ScriptedServer server;
  std::shared_ptr<OrvaneKitDAVSession> session;
  std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

TEST(TransactionOutcome, SumsUpStatusAndErrorAsAType) {
  // A type of -1 means success. An error outweighs a good status: 200 with ECONNRESET gives 103. A
  // failing status can in turn outweigh the code of the error: code 109 in the general domain
  // gives 101 with status 403, but 109 with status 207.
  const struct {
    int status;
    const char* domain;
    int code;
    int type;
  } cases[] = {
      {-1, nullptr, 0, -1},
      {299, nullptr, 0, -1},
      {304, nullptr, 0, -1},
      {300, nullptr, 0, 100},
      {401, nullptr, 0, 101},
      {403, kQVGeneralErrorDomain, 109, 101},
      {404, OrvaneKitDAVErrorDomain, 10, 104},
      {507, nullptr, 0, 102},
      {200, OrvaneKitTQPOSIXErrorDomain, ECONNRESET, 103},
      {-1, OrvaneKitTQPOSIXErrorDomain, ECONNREFUSED, 103},
      {-1, OrvaneKitTQPOSIXErrorDomain, EPFNOSUPPORT, 100},
      {-1, OrvaneKitTQNetDBErrorDomain, 8, 103},
      {-1, OrvaneKitTQPOSIXErrorDomain, EPIPE, 100},
      {200, "Error domain 4", -1, 100},
      {-1, OrvaneKitTQErrorDomain, 2, 100},
      {-1, OrvaneKitTQHostcodeErrorDomain, 60, 100},
      {200, kQVCommentsErrorDomain, 1005, 101},
      {200, kQVCommentsErrorDomain, 1404, 104},
      {412, kQVTrackingErrorDomain, 110, 110},
      {-1, kQVTrackingErrorDomain, 412, 100},
      {200, DAVXMLRPCDomain, 502, 105},
      {200, DAVXMLRPCDomain, 503, 104},
      {200, OrvaneKitDAVErrorDomain, 11, 101},
      {207, kQVGeneralErrorDomain, 109, 109},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << row.status << ' ' << row.code);
    const auto error = row.domain ? std::optional(OrvaneKitTQError(row.domain, row.code)) : std::nullopt;
    const auto transaction = runSynchronously(endingWith(error, row.status));
    EXPECT_EQ(transaction->errorType(), row.type);
    EXPECT_EQ(transaction->transactionState(), row.type == -1 ? kQVTransactionSucceeded : kQVTransactionFailed);
  }
}

TEST(TransactionOutcome, NeedsItsResultAndAPostHandlerThatFinishes) {
  const auto setResult = [](QVTransaction& transaction) { transaction._setResult("result"); };
  EXPECT_FALSE(runSynchronously(endingWith({}), {}, true)->isSuccessful());
  EXPECT_TRUE(runSynchronously(endingWith({}, 304), {}, true)->isSuccessful());
  EXPECT_EQ(runSynchronously(endingWith({}), setResult, true)->result(), Value("result"));
  // The status 500 has made this a failure, and a failed transaction shows no result even though
  // its handler would set one.
  EXPECT_TRUE(runSynchronously(endingWith({}, 500), setResult)->result().isNone());
  EXPECT_EQ(runSynchronously(endingWith({}), [](QVTransaction&) { throw 1; })->errorType(), kQVErrorGeneral);
  EXPECT_EQ(runSynchronously(nullptr), nullptr);
}

TEST(TransactionOutcome, HandsItsErrorAndStatusToTheOperationThatRanIt) {
  const OrvaneKitTQError general(kQVGeneralErrorDomain, kQVErrorGeneral), notFound(OrvaneKitDAVErrorDomain, 10);
  OrvaneKitTQOperation master;
  // The calls derive into the same master, so the status checks below depend on their order. A
  // null or successful transaction has no error to offer and yields the general one, and the 200
  // is not copied. The failed one hands over both its error and its 404.
  const auto derived = [&master](QVTransactionRef transaction) {
    return QVUtilities::_deriveErrorFromInfo({{kQVReturnedTransactionKey, transaction}}, &master);
  };
  EXPECT_EQ(derived(nullptr), general);
  EXPECT_EQ(derived(runSynchronously(endingWith({}, 200))), general);
  EXPECT_EQ(master.derivedHttpStatusCode(), -1);
  EXPECT_EQ(derived(runSynchronously(endingWith(notFound, 404))), notFound);
  EXPECT_EQ(master.derivedHttpStatusCode(), 404);
}

TEST_F(TransactionTest, DescribesItsRequestAlsoAfterTheEnd) {
  server.enqueue(Reply(201, {}, {{"last-modified", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"X-Creationdate", "soon"}}));
  const auto put = request("PUT", "/alice/a b.txt");
  put->setRequestBodyWithData(Data("hello"));
  const auto transaction = runSynchronously(put);

  EXPECT_EQ(transaction->method() + transaction->uri(), "PUT/a b.txt");
  EXPECT_EQ(transaction->contentLength(), 5);
  EXPECT_EQ(transaction->bytesTransferred(), 5);
  // The body is dropped when the request ends, yet both lengths still give the five bytes of
  // "hello", so they cannot be computed from the body at this point.
  EXPECT_EQ(put->requestBodyData(), std::nullopt);
  EXPECT_EQ(transaction->_lastModifiedDate(), Date(784111777));
  EXPECT_EQ(transaction->_creationDate(), std::nullopt);
}

TEST_F(TransactionTest, LogsFailuresButNotAMissingResourceOfAPropfind) {
  writePreferences({{kQVLoggingLevel, kQVErrorLogging}});
  const CapturedLog log;
  runSynchronously(request("PROPFIND", "/alice/a"));
  runSynchronously(request("GET", "/alice/a"));
  // This operation is no DAV request, hence the empty method and uri in the log; with an error
  // present the line also carries its domain and code.
  runSynchronously(endingWith(OrvaneKitTQError(OrvaneKitTQNetDBErrorDomain, 8)));
  EXPECT_EQ(log.text(),
            "Transaction failed, method=GET, uri=/a, httpResponseCode=404\n"
            "Transaction failed, method=, uri=, httpResponseCode=-1, domain=NetDBErrorDomain, errno=8\n");
}

// The post handler runs on another thread, as this one is blocked in wait(). The synchronous
// request then keeps this thread in a wait of its own, and the pending callback must not slip in
// there, so the count is still 0. The exception from the pre handler neither stops the operation
// nor makes it a failure.
TEST_F(TransactionTest, CallsBackFromTheRunLoopButNotFromWithinASynchronousCall) {
  std::promise<void> handled;
  auto transaction = QVTransaction::_transactionWithRequest(endingWith({}), false, delegate);
  std::vector<std::string> steps;
  transaction->_setPreHandler([&](QVTransaction&) {
    steps.push_back("pre");
    throw 1;
  });
  transaction->_setPostHandler([&](QVTransaction&) {
    steps.push_back("post");
    handled.set_value();
  });
  auto released = releaseOf(*transaction);
  EXPECT_EQ(transaction->transactionState(), kQVTransactionPending);
  // The test lets go of its reference as it dispatches, so the transaction has to stay alive by
  // itself until the delegate has been called.
  std::exchange(transaction, nullptr)->_dispatch();

  handled.get_future().wait();
  runSynchronously(request("GET", "/"));
  EXPECT_EQ(delegate->calls(), 0);
  delegate->waitFor(1);
  EXPECT_EQ(delegate->successes, 1);
  EXPECT_THAT(steps, ElementsAre("pre", "post"));
  released.wait();
}

TEST_F(TransactionTest, IsReleasedWhenNobodyIsLeftToCallOrTheDelegateThrows) {
  const auto dispatched = [](std::weak_ptr<QVTransactionDelegate> delegate) {
    const auto transaction = QVTransaction::_transactionWithRequest(endingWith({}, 500), false, std::move(delegate));
    auto released = releaseOf(*transaction);
    transaction->_dispatch();
    return released;
  };
  dispatched({}).wait();
  const auto neverDispatched = releaseOf(*QVTransaction::_transactionWithRequest(endingWith({}), false, delegate));
  neverDispatched.wait();
  std::async(std::launch::async, dispatched, delegate).get().wait();  // Its thread ends without running its loop.

  struct Throwing : QVTransactionDelegate {
    void transactionHadError(QVTransaction&) override { throw std::logic_error("thrown"); }
  };
  const auto throwing = std::make_shared<Throwing>();
  auto released = dispatched(throwing);
  // The predicate never ends the loop, so the way out is the exception from the delegate, which
  // passes through runUntil. The transaction must be released all the same.
  EXPECT_THROW(RunLoop::current().runUntil([] { return false; }), std::logic_error);
  released.wait();
}

TEST_F(TransactionTest, ShowsProgressWhileItRunsAndCanBeAborted) {
  // Nothing opens this gate, so the reply stops at four of its ten bytes and the transaction is
  // still running when it is aborted.
  server.enqueue(Reply(200, "0123456789").pausedAfter(4, Gate()));
  auto transaction = asynchronous(request("GET", "/alice/a"));
  auto released = releaseOf(*transaction);
  EXPECT_EQ(transaction->transactionState(), kQVTransactionInProgress);
  while (transaction->bytesTransferred() < 4) std::this_thread::yield();
  EXPECT_EQ(transaction->contentLength(), 10);

  transaction->abort();
  transaction->abort();
  EXPECT_EQ(delegate->aborts, 1);
  EXPECT_EQ(transaction->transactionState(), kQVTransactionAborted);
  EXPECT_EQ(transaction->errorType(), kQVErrorNone);

  transaction.reset();
  released.wait();
  RunLoop::current().runPending();
  EXPECT_EQ(delegate->calls(), 1);
}

// The predicate first opens the gate and answers false, so the loop goes to sleep and the abort on
// the other thread has to wake it. If that fails, the aborter gives up after kPatience, sets
// isRescued and wakes the loop itself, so the test fails instead of hanging.
TEST_F(TransactionTest, AbortOnAnotherThreadEndsAWaitOnTheThreadThatMadeIt) {
  server.otherwise(Reply::never());
  const auto transaction = asynchronous(request("GET", "/alice/a"));
  RunLoop& loop = RunLoop::current();
  const Gate waiting;
  std::promise<void> sawTheAbort;
  std::atomic<bool> isRescued = false;
  std::jthread aborter([&, seen = sawTheAbort.get_future()] {
    waiting.wait();
    server.waitForRequests(1);
    transaction->abort();
    if (seen.wait_for(kPatience) == std::future_status::ready) return;
    isRescued = true;
    loop.wakeUp();
  });

  // The abort comes after the loop has asked for the last time before it waits.
  bool hasAsked = false;
  loop.runUntil([&] {
    if (!std::exchange(hasAsked, true)) {
      waiting.open();
      return false;
    }
    if (delegate->calls() == 0) return isRescued.load();
    sawTheAbort.set_value();
    return true;
  });
  EXPECT_FALSE(isRescued) << "nothing woke the loop";
  aborter.join();
  EXPECT_EQ(delegate->aborts, 1);
  EXPECT_EQ(delegate->calls(), 1);
}

// The remainder i % 5 picks how far the transaction must have come before the abort: round 0
// aborts at once, possibly before the dispatch, and round 4 waits for the end. A poll evaluates
// the five reads whichever one counts, so they run against the dispatching thread.
TEST_F(TransactionTest, CanBeReadAndAbortedWhileAnotherThreadDispatchesIt) {
  server.otherwise(Reply(201, "reply"));
  constexpr int kCount = 100;
  for (int i = 0; i < kCount; ++i) {
    const auto put = request("PUT", "/alice/a");
    put->setRequestBodyWithData(Data("hello"));
    const auto transaction = QVTransaction::_transactionWithRequest(put, false, delegate);
    const std::jthread dispatcher([transaction] { transaction->_dispatch(); });
    const auto hasComeFarEnough = [&] {
      const bool stages[] = {true, transaction->_transactionStarted(), transaction->bytesTransferred() > 0,
                             transaction->httpStatusCode() > 0, transaction->isFinished()};
      return stages[i % std::size(stages)];
    };
    while (!hasComeFarEnough()) {
      // The body sent and the reply are both five bytes long, so 5 holds at any moment.
      ASSERT_EQ(transaction->contentLength(), 5);
      ASSERT_EQ(transaction->errorType(), kQVErrorNone);
      std::this_thread::yield();
    }
    transaction->abort();
    delegate->waitFor(i + 1);
  }
  EXPECT_EQ(delegate->calls(), kCount);
  EXPECT_EQ(delegate->failures, 0);
}

TEST_F(TransactionTest, GetsOneCallbackWhenAnAbortRacesItsEnd) {
  // Counts by identifier, because a total alone would not tell a doubled callback from one that
  // makes up for a missing one. Both outcomes go to the same base method, so calls() covers them
  // together.
  struct OnceEach : CountingDelegate {
    void transactionSuccessful(QVTransaction& transaction) override { count(transaction, kQVTransactionSucceeded); }
    void transactionAborted(QVTransaction& transaction) override { count(transaction, kQVTransactionAborted); }
    void count(QVTransaction& transaction, QVTransactionState expected) {
      EXPECT_EQ(transaction.transactionState(), expected);
      EXPECT_EQ(++callsByID[transaction.identifier()], 1);
      CountingDelegate::transactionSuccessful(transaction);
    }
    std::map<std::string, int> callsByID;
  };
  delegate = std::make_shared<OnceEach>();

  constexpr int kCount = 3000;
  for (int i = 0; i < kCount; ++i) {
    const auto transaction = asynchronous(endingWith({}));
    const auto isWaiting = [&] { return transaction->_request()->currentMark() != kTQMarkStarted; };
    // The delay grows from 0 to 39 yields and starts over, and it ends early once the operation
    // has started. Round 85, for example, yields at most 5 times before it aborts.
    for (int spin = 0; spin < i % 40 && isWaiting(); ++spin) std::this_thread::yield();
    transaction->abort();
  }
  asynchronous(endingWith({}));
  delegate->waitFor(kCount + 1);
  EXPECT_EQ(delegate->calls(), kCount + 1);
}

}  // namespace
}  // namespace orvane::test
