#include <gmock/gmock.h>

#include <OrvaneKit/Accounts/QVAccount.h>
#include <OrvaneKit/Accounts/QVSecondaryUser.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "platform/Base64Codec.h"
#include "tests/harness/CountingDelegate.h"
#include "tests/harness/ScriptedServer.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;

std::shared_ptr<QVVelloxSession> sessionFor(const char* name, std::string owner = {}) {
  return QVVelloxSession::velloxSessionWithCredentials(QVAccount::accountWithName(name, "secret", "DEMO"), owner);
}

TEST(SessionCore, MapsPathsIntoTheOwnersSpace) {
  const auto disk = sessionFor("alice", "bob");
  EXPECT_EQ(disk->_velloxPathForURI("Documents/x"), "/bob/Documents/x");
  EXPECT_EQ(disk->_velloxPathForURI("/Documents/x"), "/bob/Documents/x");
  EXPECT_EQ(disk->_velloxPathForURI(""), "/bob");
  disk->_setDoNormalizePaths(false);
  EXPECT_EQ(disk->_velloxPathForURI("x"), "x");

  const auto manager = QVSuperAccount::accountWithName("root", "secret", "DEMO");
  manager->setManagedName("carol");
  EXPECT_EQ(QVVelloxSession::velloxSessionWithAccount(manager)->_velloxPathForURI("x"), "/carol/x");
}

TEST(SessionCore, LogsASecondaryUserInWithTheOwnersName) {
  const auto user = QVSecondaryUser::secondaryUserWithName("bob", "secret", "alice", "DEMO");
  const auto main = QVVelloxSession::velloxSessionWithCredentials(user, "alice")->_sessionData();
  EXPECT_EQ(main->username(), "bob@alice");
  EXPECT_EQ(main->port(), 80);
  EXPECT_THAT(main->_clientID().value(), testing::MatchesRegex("[0-9a-f]{40}"));

  EXPECT_EQ(QVVelloxSession::velloxSessionWithAccount(nullptr), nullptr);
  EXPECT_EQ(QVVelloxSession::_velloxSessionWithAccount(user, "disk.example", 0, "http"), nullptr);
}

TEST(SessionCore, FailedTransactionIsFinishedAtOnceAndCallsBackLater) {
  const auto disk = sessionFor("alice");
  const auto delegate = std::make_shared<CountingDelegate>();
  disk->setDelegate(delegate);
  const auto failed = disk->_failedTransactionWithRequest(nullptr, {kQVTrackingErrorDomain, kQVErrorLockRequired});
  EXPECT_EQ(failed->errorType(), kQVErrorLockRequired);
  EXPECT_EQ(delegate->calls(), 0);
  delegate->waitFor(1);
  EXPECT_EQ(delegate->failures, 1);
}

TEST(LockTokenTable, FindsTheNearestLockOfTheSameMemberUntilItExpires) {
  const auto disk = sessionFor("alice");
  disk->_setLockToken("folder", "/alice//Documents/", 600);
  disk->_setLockToken("file", "/alice/Documents/a b", 600);
  disk->_setLockToken("expired", "/alice/Public", -1);

  const auto other = sessionFor("alice");
  EXPECT_EQ(other->_lockTokenForURI("/alice/Documents", false), "folder");
  EXPECT_EQ(other->_lockTokenForURI("/alice/Documents/x/y"), "folder");
  EXPECT_EQ(other->_lockTokenForURI("/alice/Documents/a b"), "file");
  EXPECT_EQ(other->_lockTokenForURI("/alice/Documents/x", false), std::nullopt);
  EXPECT_EQ(other->_lockTokenForURI("/alice/Documents2"), std::nullopt);
  EXPECT_EQ(other->_lockTokenForURI("/alice/Public"), std::nullopt);
  EXPECT_EQ(sessionFor("bob", "alice")->_lockTokenForURI("/alice/Documents"), std::nullopt);

  other->_removeLockTokenForURI("/alice/Documents/a b");
  EXPECT_EQ(disk->_lockTokenForURI("/alice/Documents/a b"), "folder");

  // A lock below another may end first; the one above still admits the writes.
  disk->_setLockToken("ended", "/alice/Documents/old", -1);
  EXPECT_EQ(other->_lockTokenForURI("/alice/Documents/old", false), std::nullopt);
  disk->_setLockToken("ended", "/alice/Documents/old", -1);
  EXPECT_EQ(other->_lockTokenForURI("/alice/Documents/old/x"), "folder");
  EXPECT_EQ(other->_lockTokenForURI("/alice/Documents/old"), "folder");
}

class CredentialCheck : public testing::Test {
 protected:
  std::shared_ptr<QVVelloxSession> session(std::optional<std::string> password = "secret") {
    const auto account = QVAccount::accountWithName("alice", std::move(password), "DEMO");
    auto disk = QVVelloxSession::_velloxSessionWithAccount(account, "127.0.0.1", server.port(), "http");
    disk->setDelegate(delegate);
    return disk;
  }

  static QVTransactionRef remove(QVVelloxSession& disk) {
    return disk._dispatchRequest(std::make_shared<OrvaneKitDAVRequest>(disk._sessionData(), "DELETE", "/alice/a"),
                                 false);
  }

  ScriptedServer server;
  std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

TEST_F(CredentialCheck, TellsWhatTheProbesMet) {
  const struct {
    bool hasPassword;
    Reply documents;
    Reply publicFolder;
    int outcome;
  } cases[] = {
      {true, Reply(200), Reply(500), 1},   {true, Reply(404), Reply(500), 1},
      {true, Reply(403), Reply(200), 101}, {true, Reply::reset(), Reply::reset(), 103},
      {false, Reply(500), Reply(200), 1},  {false, Reply(200), Reply(403), 100},
  };
  for (const auto& row : cases) {
    server.on({"HEAD", "/alice/Documents/"}, row.documents);
    server.on({"HEAD", "/alice/Public/"}, row.publicFolder);
    const auto disk = session(row.hasPassword ? std::optional("secret") : std::nullopt);
    EXPECT_EQ(disk->validateAccess(), row.outcome);
    EXPECT_FALSE(disk->_hasPublicUsername());
  }
}

TEST_F(CredentialCheck, GoesOnAsThePublicUserWhenOnlyThatIsLetIn) {
  server.otherwise([](const Request& request) {
    if (request.header("Authorization") == "Basic " + encodeBase64("public:secret")) return Reply(200);
    return Reply(401, {}, {{"WWW-Authenticate", "Basic realm=\"disk\""}});
  });
  const auto disk = session();
  disk->setIsSynchronous(true);
  disk->_setAddTrustHeader(true);
  EXPECT_EQ(remove(*disk)->errorType(), kQVErrorNotAuthorized) << "a request keeps the session it was made with";
  EXPECT_TRUE(disk->_hasPublicUsername());
  EXPECT_TRUE(remove(*disk)->isSuccessful());

  const Request later = server.lastRequest();
  EXPECT_EQ(later.header("X-Client-Id"), disk->_clientID());
  EXPECT_EQ(later.header("Wendle-Trust-Group"), kQVXkappsTrustGroup);
}

TEST_F(CredentialCheck, RunsOnceBeforeTheFirstOfManyRequests) {
  server.otherwise(Reply(204));
  auto disk = session();
  for (int i = 0; i < 8; ++i) remove(*disk);
  disk.reset();
  delegate->waitFor(8);
  EXPECT_EQ(server.requestLines().front(), "HEAD /alice/Documents/");
  EXPECT_EQ(server.requests({"HEAD"}).size(), 1u);
  EXPECT_EQ(server.requests({"DELETE"}).size(), 8u);
}

TEST_F(CredentialCheck, AbortDuringTheProbeSendsNothingMoreAndConcludesNothing) {
  server.enqueue(Reply::never());
  server.otherwise(Reply(204));
  const auto disk = session();
  const auto aborted = remove(*disk);
  server.waitForRequests(1);
  aborted->abort();
  EXPECT_EQ(delegate->aborts, 1);

  remove(*disk);
  delegate->waitFor(2);
  EXPECT_EQ(delegate->successes, 1);
  EXPECT_THAT(server.requestLines(),
              ElementsAre("HEAD /alice/Documents/", "HEAD /alice/Documents/", "DELETE /alice/a"));
}

}  // namespace
}  // namespace orvane::test
