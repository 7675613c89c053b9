#include <cstdlib>
#include <filesystem>
#include <thread>

#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/Accounts/QVSecondaryUser.h>
#include <OrvaneKit/platform/Thread.h>

#include "tests/Comments/CommentsFixture.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/Loopback.h"
#include "tests/harness/Preferences.h"

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using CommentCalls = CommentsService;
using CommentLogin = CommentsService;
class CommentCallsOver : public CommentsServiceOver {};
INSTANTIATE_TEST_SUITE_P(Scheme, CommentCallsOver, ::testing::Values("http", "https"));

constexpr char kLogin[] = "comment.authenticate";
constexpr char kChangeTag[] = "comment.changeTagForComments";
constexpr char kLogout[] = "comment.terminateSession";

TEST_P(CommentCallsOver, EachCallSendsItsMethodAndParametersInEitherMode) {
  disk->_setLockToken("token", "/alice/locked", 600);
  const Dictionary locked{{"metaLockToken", "token"}};
  const Dictionary unlocked;
  const Texts two{"c1", "c2"};
  const Dictionary visible{{kQVIsVisible, true}};
  const Dictionary rawVisible{{"visible", "true"}, {"appid", "TEST"}};
  const QVComment comment("a < b");
  const Dictionary rawComment{{"commentID", comment.identifier()}, {"body", "a < b"}};
  const Array listing{Dictionary{{"commentID", "c1"}}};

  const struct {
    std::function<QVTransactionRef()> call;
    const char* notes;
    Array sent;
    Value result = Dictionary();
  } rows[] = {
      {[&] { return disk->commentsForResourceAtPath("a b"); },
       "CommentsRequest",
       {"comment.comments", "/alice/a b"},
       listing},
      {[&] { return disk->commentsWithIdentifiers(two, "/a"); },
       "CommentRequest",
       {"comment.commentsWithIdentifiers", two, "/alice/a"},
       listing},
      {[&] { return disk->commentWithIdentifier("c1", "/a"); },
       "CommentRequest",
       {"comment.commentsWithIdentifiers", Texts{"c1"}, "/alice/a"},
       listing},
      {[&] { return disk->publishComment(comment, "/locked"); },
       "PublishCommentRequest",
       {"comment.publishComment", rawComment, "/alice/locked", locked}},
      {[&] { return disk->removeCommentsForResourceAtPath("/locked/a"); },
       "RemoveCommentsRequest",
       {"comment.removeComments", "/alice/locked/a", locked}},
      {[&] { return disk->removeCommentsWithIdentifiers({}, "/a"); },
       "RemoveCommentsRequest",
       {"comment.removeCommentsWithIdentifiers", Array(), "/alice/a", unlocked}},
      {[&] { return disk->removeCommentWithIdentifier("c1", "/locked"); },
       "RemoveCommentRequest",
       {"comment.removeCommentsWithIdentifiers", Texts{"c1"}, "/alice/locked", locked}},
      {[&] { return disk->commentPropertiesForResourceAtPath("/a"); },
       "CommentPropsRequest",
       {"comment.commentProperties", "/alice/a"}},
      {[&] { return disk->setCommentProperties(visible, "/locked"); },
       "SetCommentPropsRequest",
       {"comment.setCommentProperties", rawVisible, "/alice/locked", locked}},
      {[&] {
         return disk->setCommentProperties(visible, Texts{"locked", "a"});
       },
       "SetCommentPropsForResourcesRequest",
       {"comment.setCommentPropertiesForResources", rawVisible, Texts{"/alice/locked", "/alice/a"}, locked}},
      {[&] {
         return disk->setCommentProperties(visible, Texts{"a", "locked"});
       },
       "SetCommentPropsForResourcesRequest",
       {"comment.setCommentPropertiesForResources", rawVisible, Texts{"/alice/a", "/alice/locked"}, unlocked}},
      {[&] { return disk->changeTagForComments(); }, "ChangeTagRequest", {kChangeTag, "TEST", "alice"}, "tag"},
      {[&] { return disk->changeTagForCommentsWithApplicationIdentifier("BLOG"); },
       "ChangeTagRequest",
       {kChangeTag, "BLOG", "alice"},
       "tag"},
      {[&] { return disk->commentIdentifiersSinceChangeTag("tag", {"a"}, "BLOG"); },
       "CommentIdentifiersSinceTag",
       {"comment.commentIdentifiersSinceChangeTag", "tag", Texts{"/alice/a"}}},
  };

  logIn();
  disk->_setIsAutoDispatchEnabled(false);
  for (const bool isSynchronous : {true, false}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(Value(row.sent));
      reply(resultReply(row.result));
      const auto transaction = finishedIn(isSynchronous, *disk, row.call);
      EXPECT_EQ(failureOf(*transaction), "");
      EXPECT_EQ(transaction->_notes(), row.notes);

      ASSERT_EQ(server.requests().size(), 1u);
      const Request request = server.lastRequest();
      EXPECT_EQ(callIn(request), row.sent);
      EXPECT_EQ(request.url(), GetParam() + "://talk.example/comments");
      EXPECT_EQ(request.header("Content-Type"), "text/xml");
      EXPECT_EQ(request.header("Cookie"), "xksid=crumb1; xkinst=morsel");
      EXPECT_EQ(request.header("User-Agent"), account->_userAgent());

      reply(faultReply(1404));
      EXPECT_EQ(finishedIn(isSynchronous, *disk, row.call)->errorType(), kQVErrorNotFound);
      server.forgetRequests();
    }
  }
}

TEST_F(CommentCalls, SucceedOnlyOnAReadableReplyWithASuccessStatus) {
  const std::string accepted =
      "<methodResponse><params><param><value><boolean>1</boolean></value></param></params></methodResponse>";
  const struct {
    Reply reply;
    const char* failure;
    int errorType;
  } rows[] = {
      {Reply(200, accepted), "", kQVErrorNone},
      {Reply(500, accepted), "QVGeneralErrorDomain 100", kQVErrorGeneral},
      {Reply(507, accepted), "QVGeneralErrorDomain 100", kQVErrorOverQuota},
      {Reply(404, accepted), "DAVErrorDomain 10", kQVErrorNotFound},
      {Reply(200), "QVGeneralErrorDomain 100", kQVErrorGeneral},
      {Reply(200, "<html>Sign in</html>"), "QVCommentsErrorDomain -65794", kQVErrorGeneral},
      {faultReply(1005), "QVCommentsErrorDomain 1005", kQVErrorNotAuthorized},
  };
  logIn();
  for (const auto& row : rows) {
    reply(row.reply);
    const auto publish = disk->publishComment(QVComment("Hello"), "/a");
    EXPECT_EQ(failureOf(*publish), row.failure);
    EXPECT_EQ(publish->errorType(), row.errorType) << row.failure;
  }
}

TEST_F(CommentCalls, WhatCannotBeWrittenFailsUnsent) {
  QVComment nameless("Hello");
  nameless._setIdentifier("");
  EXPECT_EQ(disk->publishComment(nameless, "/a")->errorType(), kQVErrorGeneral);
  EXPECT_EQ(disk->publishComment(QVComment("bell \a"), "/a")->errorType(), kQVErrorGeneral);
  EXPECT_EQ(disk->commentPropertiesForResourceAtPath("/\xff")->errorType(), kQVErrorGeneral);
  EXPECT_EQ(disk->setCommentProperties({{"/mood", "fine"}}, "/a")->errorType(), kQVErrorGeneral);
  EXPECT_EQ(disk->commentIdentifiersSinceChangeTag({}, {"a"}), nullptr);
  account->_setPassword(std::nullopt);
  EXPECT_EQ(disk->changeTagForComments()->errorType(), kQVErrorGeneral);
  EXPECT_THAT(methodsCalled(), IsEmpty());
}

TEST_F(CommentCalls, AnswerWhatTheServiceHas) {
  logIn();
  reply(resultReply(Array{"no struct", Dictionary{{"commentID", "c1"}}, Dictionary{{"commentID", "c2"}}}));
  const auto first = disk->commentWithIdentifier("c1", "/a/b")->result().asObject<QVComment>();
  EXPECT_EQ(first->identifier(), "c1");
  EXPECT_EQ(first->resourcePath(), "/a/b");

  reply(resultReply(Array()));
  const auto missing = disk->commentWithIdentifier("c1", "/a");
  EXPECT_EQ(failureOf(*missing), "QVGeneralErrorDomain 104");
  EXPECT_EQ(missing->result(), Value());

  reply(resultReply("no list"));
  EXPECT_EQ(disk->commentsForResourceAtPath("/a")->errorType(), kQVErrorGeneral);

  // Also where the call is sent again after an expiry.
  for (const std::vector<Reply>& replies :
       {std::vector{faultReply(1408)}, std::vector{faultReply(1002), resultReply(true), faultReply(1408)}}) {
    for (const Reply& next : replies) reply(next);
    const auto unknown = disk->commentPropertiesForResourceAtPath("/a");
    EXPECT_TRUE(unknown->isSuccessful());
    EXPECT_EQ(unknown->result(), Dictionary());
  }
}

TEST_F(CommentCalls, BatchedWritesListEveryPathThatWasNotWritten) {
  const auto codes = [](Value a, Value b = {}) { return replyByPath({{"a", a}, {"b", b}}); };
  const Reply fine = resultReply(Dictionary());
  const Dictionary general = details(kQVErrorGeneral);
  const struct {
    std::vector<Reply> replies;
    int errorType;
    Value result;
  } rows[] = {
      {{fine, fine, fine}, kQVErrorNone, {}},
      {{fine, codes(507), fine}, kQVErrorNone, {}},  // That batch did not send the path.
      {{faultReply(1000)}, kQVErrorNotAuthorized, {}},
      {{fine, faultReply(1000)}, 109, Dictionary{{"/c", general}, {"/d", general}, {"/e", general}}},
      {{fine, fine, Reply(507)}, 109, Dictionary{{"/e", general}}},
      {{codes(507, "1404"), fine, fine}, 109, Dictionary{{"/a", details(102, 507)}, {"/b", details(104)}}},
      {{codes(1000, Array()), fine, fine}, 109, Dictionary{{"/a", details(101)}, {"/b", general}}},
      {{fine, fine, resultReply(Array())}, 109, Dictionary{{"/e", general}}},
  };
  logIn();
  for (const auto& row : rows) {
    SCOPED_TRACE(&row - rows);
    for (const Reply& next : row.replies) reply(next);
    const auto write = disk->setCommentProperties({{kQVIsMutable, false}}, Texts{"a", "/b", "c", "d", "e"});
    EXPECT_EQ(write->errorType(), row.errorType);
    EXPECT_EQ(write->result(), row.result);
    EXPECT_EQ(server.requests().size(), row.replies.size());
    server.forgetRequests();
  }
}

TEST_F(CommentCalls, ChangedIdentifiersAreMergedOverTheBatches) {
  const auto record = [](const char* identifier) {
    return Dictionary{{kQVCommentIdentifier, identifier}, {kQVSubcommentIdentifiers, Array()}};
  };
  const Array changes{Dictionary{{"c1", Texts{"sub"}}}, Dictionary{{"x", 1}, {"y", 2}}, 7, Dictionary{{"c2", 0}}};
  const Reply firstBatch = replyByPath({{"caf&#233;", changes}, {"b", "no list"}});
  logIn();
  reply(firstBatch);
  reply(replyByPath({{"c", Array()}}));
  EXPECT_EQ(disk->commentIdentifiersSinceChangeTag(7, {"café", "b", "c"})->result(),
            (Dictionary{{"/café", Array{record("c1"), record("c2")}}, {"/c", Array()}}));
  EXPECT_EQ(callIn(server.lastRequest()).back(), Texts{"/alice/c"});

  reply(firstBatch);
  reply(faultReply(9));
  const auto broken = disk->commentIdentifiersSinceChangeTag(7, {"café", "b", "c"});
  EXPECT_EQ(failureOf(*broken), "QVCommentsErrorDomain 9");
  EXPECT_EQ(broken->result(), Value());
}

TEST_F(CommentLogin, GoesOverHTTPSUnderTheLoginName) {
  const auto guest = QVSecondaryUser::secondaryUserWithName("bob", "his own", "alice", "TEST");
  Dictionary handler;
  EXPECT_TRUE(QVCommentStore::create(guest, "alice")->removeCommentsForResourceAtPath("/alice/a", {}, handler));

  const Request login = server.requests(kCommentsRoute).front();
  EXPECT_EQ(callIn(login), (Array{kLogin, "bob@alice", "his own"}));
  EXPECT_EQ(login.url(), "https://talk.example/comments");
  EXPECT_EQ(login.header("Cookie"), std::nullopt);
  EXPECT_THAT(methodsCalled(), ElementsAre(kLogin, "comment.removeComments", kLogout));
  EXPECT_EQ(QVCommentStore::create(nullptr), nullptr);
}

TEST_F(CommentLogin, KeepsTheFirstCookieOfEachKind) {
  const std::pair<const char*, const char*> rows[] = {
      {"other=1, xkinst=2; Path=/, xksid=3; Secure, xkinst=4", "xkinst=2; xksid=3"},
      {" xksid=1 ;xksid=2", "xksid=1;"},
      {"notxksid=1", ""},
  };
  for (const auto& [header, cookie] : rows) EXPECT_EQ(QVCommentStore::_processCookieString(header), cookie);

  reply(resultReply(true));
  EXPECT_TRUE(disk->changeTagForComments()->isSuccessful());
  EXPECT_EQ(server.lastRequest().header("Cookie"), "");
}

TEST_F(CommentLogin, ARefusalSendsNoCallAndIsTriedAgain) {
  const std::pair<Reply, int> rows[] = {
      {resultReply(false), kQVErrorGeneral},
      {resultReply("true"), kQVErrorGeneral},
      {faultReply(1000), kQVErrorNotAuthorized},
      {Reply(403), kQVErrorNotAuthorized},
  };
  for (const auto& [refusal, errorType] : rows) {
    reply(refusal);
    EXPECT_EQ(disk->changeTagForComments()->errorType(), errorType);
  }
  disk.reset();
  EXPECT_EQ(methodsCalled(), Texts(std::size(rows), kLogin));
}

TEST_F(CommentLogin, AnExpiryBringsOneLoginAndOneResend) {
  logIn();
  reply(faultReply(1002));
  EXPECT_TRUE(disk->changeTagForComments()->isSuccessful());
  EXPECT_THAT(methodsCalled(), ElementsAre(kChangeTag, kLogin, kChangeTag));
  EXPECT_EQ(server.lastRequest().header("Cookie"), "xksid=crumb2; xkinst=morsel");

  for (const Reply& next : {faultReply(1002), resultReply(true), faultReply(1002)}) reply(next);
  EXPECT_EQ(failureOf(*disk->changeTagForComments()), "QVCommentsErrorDomain 1002");
  for (const Reply& next : {faultReply(1002), faultReply(1000)}) reply(next);
  EXPECT_EQ(failureOf(*disk->changeTagForComments()), "QVCommentsErrorDomain 1000");

  server.forgetRequests();
  reply(faultReply(1002));
  disk.reset();
  EXPECT_THAT(methodsCalled(), ElementsAre(kLogout));
}

TEST_F(CommentLogin, AFaultOfTheLoginFailsEveryCallWithIt) {
  const std::function<QVTransactionRef()> calls[] = {
      [&] { return disk->commentsForResourceAtPath("/a"); },
      [&] { return disk->commentWithIdentifier("c1", "/a"); },
      [&] { return disk->publishComment(QVComment("Hello"), "/a"); },
      [&] { return disk->removeCommentsWithIdentifiers({"c1"}, "/a"); },
      [&] { return disk->commentPropertiesForResourceAtPath("/a"); },
      [&] {
        return disk->setCommentProperties({{kQVIsVisible, true}}, "/a");
      },
      [&] {
        return disk->setCommentProperties({{kQVIsVisible, true}}, Texts{"a"});
      },
      [&] { return disk->changeTagForComments(); },
      [&] { return disk->commentIdentifiersSinceChangeTag("tag", {"a"}, "BLOG"); },
  };
  // The first login, and the one after an expiry.
  for (const bool afterExpiry : {false, true}) {
    if (afterExpiry) {
      disk->setIsSynchronous(true);
      logIn();
    }
    for (const bool isSynchronous : {true, false}) {
      for (const auto& call : calls) {
        for (const int loginFault : {1408, 1000}) {
          if (afterExpiry) reply(faultReply(1002));
          reply(faultReply(loginFault));
          const QVTransactionRef transaction = finishedIn(isSynchronous, *disk, call);
          SCOPED_TRACE(transaction->_notes());
          EXPECT_EQ(failureOf(*transaction), concat("QVCommentsErrorDomain ", loginFault));
          EXPECT_EQ(transaction->result(), Value());
          const Texts methods = methodsCalled();
          ASSERT_EQ(methods.size(), afterExpiry ? 2u : 1u);
          EXPECT_EQ(methods.back(), kLogin);
          server.forgetRequests();
        }
      }
    }
  }
}

TEST_F(CommentLogin, WorkersShareALoginAndOneAfterItsExpiry) {
  constexpr int kWorkers = 4;
  const Gate expiry;
  server.on(kCommentsRoute, [this, expiry](const Request& request) {
    const bool isStale = request.header("Cookie") == "xksid=crumb1; xkinst=morsel";
    return isStale ? faultReply(1002).heldBy(expiry) : answer(request);
  });
  const auto delegate = CountingDelegate::of(*disk);
  for (int i = 0; i < kWorkers; ++i) disk->changeTagForComments();
  disk.reset();
  server.waitForRequests(1 + kWorkers, kCommentsRoute);
  expiry.open();

  delegate->waitFor(kWorkers);
  EXPECT_EQ(delegate->successes, kWorkers);
  EXPECT_EQ(logins, 2);
  EXPECT_EQ(methodOf(server.waitForRequests(2 * (1 + kWorkers) + 1, kCommentsRoute).back()), kLogout);
}

TEST_F(CommentLogin, AnAbortedLoginSendsNoCallAndConcludesNothing) {
  reply(Reply::never());
  disk->setIsSynchronous(false);
  const auto aborted = disk->setCommentProperties({}, Texts{"a", "b", "c"});
  server.waitForRequests(1, kCommentsRoute);
  aborted->abort();

  disk->setIsSynchronous(true);
  EXPECT_TRUE(disk->changeTagForComments()->isSuccessful());
  EXPECT_THAT(methodsCalled(), ElementsAre(kLogin, kLogin, kChangeTag));
  EXPECT_EQ(aborted->transactionState(), kQVTransactionAborted);
}

TEST_F(CommentLogin, AnAbortedConfigurationFetchFixesNoEndpoint) {
  abortDuringConfigurationFetch(server, [this] { EXPECT_EQ(disk->_commentStore()->_commentsSession(), nullptr); });
  EXPECT_TRUE(disk->changeTagForComments()->isSuccessful());
}

TEST_F(CommentLogin, AMemberAccountIsReleasedWithItsStoreWhateverTheLogoutMeets) {
  auto member = QVMemberAccount::accountWithName("alice", kPassword, "TEST");
  member->setIsSynchronous(true);
  EXPECT_TRUE(member->_velloxSession()->changeTagForComments()->isSuccessful());
  EXPECT_EQ(member->_velloxSession()->_commentStore()->credentials(), member);

  reply(Reply(500, "Broken").cutAfter(2));
  const std::weak_ptr<QVMemberAccount> watched = std::exchange(member, nullptr);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(methodsCalled().back(), kLogout);
}

TEST_F(CommentLogin, AThreadThatEndsWithTheLastHoldLogsOut) {
  logIn();
  std::thread([last = std::move(disk)]() mutable { Thread::atExit([held = std::move(last)] {}); }).join();
  EXPECT_THAT(methodsCalled(), ElementsAre(kLogout));
}

/// Outlives OpenSSL, whose clean-up the fixture's server arranges later than this is made.
std::shared_ptr<QVCommentStore> lastingStore;

TEST_F(CommentLogin, StaticStoresLogOutAtExitForAsLongAsTheyCan) {
  // The child runs this test anew, and talks to its parent's server: its own would not survive the exit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  configure("https");
  setenv("PARENT_URL", server.url("").c_str(), /*overwrite=*/0);
  setenv("PARENT_AUTHORITY", std::getenv("SSL_CERT_FILE"), /*overwrite=*/0);
  const auto exitLoggedIn = [this] {
    setProxyEnvironment(std::getenv("PARENT_URL"));
    setenv("SSL_CERT_FILE", std::getenv("PARENT_AUTHORITY"), /*overwrite=*/1);
    lastingStore = QVCommentStore::create(account);
    static const auto briefStore = QVCommentStore::create(account);
    Dictionary handler;
    for (const auto& store : {lastingStore, briefStore}) {
      store->changeTagForCommentsWithApplicationIdentifier("TEST", handler);
    }
    std::filesystem::remove_all(std::getenv("HOME"));
    std::exit(0);
  };
  EXPECT_EXIT(exitLoggedIn(), ::testing::ExitedWithCode(0), "");
  EXPECT_THAT(methodsCalled(), ElementsAre(kLogin, kChangeTag, kLogin, kChangeTag, kLogout));
}

TEST(CommentLog, ShowsNoPasswordAndNoCookie) {
  writePreferences({{kQVLoggingLevel, kQVDebugLogging}});
  ScriptedServer server;
  serveConfiguration(server);
  server.enqueue(resultReply(true).withHeader("Set-Cookie", "xksid=crumb"));
  server.otherwise(resultReply("tag"));

  const CapturedLog log;
  Dictionary handler;
  QVCommentStore::create(QVAccount::accountWithName("alice", "opensesame", "TEST"))
      ->changeTagForCommentsWithApplicationIdentifier("TEST", handler);
  EXPECT_THAT(log.text(), HasSubstr(kLogout));
  EXPECT_THAT(log.text(), Not(HasSubstr("opensesame")));
  EXPECT_THAT(log.text(), Not(HasSubstr("crumb")));
}

}  // namespace
}  // namespace orvane::test
