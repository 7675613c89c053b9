/*
 * Follows WebDAV locks from grant to release and checks which lock tokens the session remembers in
 * between. The token table links the steps: a granted lock enters its token under a path, writes
 * at or below that path send it in an If header, and giving the lock up removes it. The Apache
 * tests show that a server accepts what is sent, while the scripted ones often fill the table by
 * hand and read the raw requests. When a path has no token of its own, refreshing and unlocking
 * first ask the server for one with a PROPFIND.
 */
#include <gmock/gmock.h>

#include <OrvaneKit/DAVRequest/LockMethods.h>

#include "tests/harness/DiskFixtures.h"
#include "tests/harness/TruthFeeds.h"

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ApacheLocks = ApacheDisk;
using ScriptedLocks = ScriptedDisk;

TEST_F(ApacheLocks, ALockKeepsOthersOutUntilItIsGivenUp) {
  const std::string path = "/Documents/50% & more.txt";
  apache.write("/alice" + path, "old");
  const auto bob = diskAt(apache.port(), "http", "bob");
  // Bob works in alice's tree, so that both sessions name the same resource and can get in each
  // other's way.
  bob->_setOwner("alice");

  const auto lock = disk->lockResourceAtPath(path);
  ASSERT_TRUE(lock->isSuccessful());
  EXPECT_EQ(lock->httpStatusCode(), 200);
  EXPECT_EQ(lock->method(), "LOCK");
  EXPECT_EQ(lock->uri(), path);
  // The time is compared loosely, within 60 seconds.
  EXPECT_NEAR(lock->result()[kQVLockTimeout].asDouble(), 300, 60);

  EXPECT_EQ(bob->putData(Data("bob's"), path)->httpStatusCode(), 423);
  const auto second = bob->lockResourceAtPath(path);
  EXPECT_EQ(second->httpStatusCode(), 423);
  EXPECT_EQ(second->_errorCode(), kDAVErrorLocked);
  // This disk has taken no lock itself, yet its write passes, so it must have found the token that
  // `disk` was given.
  EXPECT_TRUE(diskAt(apache.port())->putData(Data("new"), path)->isSuccessful());
  EXPECT_EQ(apache.read("/alice" + path), "new");

  // A refresh changes the time that is left and keeps the token.
  const Value prolonged = disk->relockResourceAtPath(path, 3000)->result();
  EXPECT_EQ(prolonged[kQVLockToken].asString(), lock->result()[kQVLockToken].asString());
  EXPECT_NEAR(prolonged[kQVLockTimeout].asDouble(), 3000, 60);

  EXPECT_TRUE(disk->unlockResourceAtPath(path)->isSuccessful());
  // A token sent after its lock has ended makes the server answer 412, so unlocking has to clear
  // the table too.
  EXPECT_TRUE(disk->putData(Data("without a stale token"), path)->isSuccessful());
  EXPECT_TRUE(bob->putData(Data("bob's"), path)->isSuccessful());
}

TEST_F(ApacheLocks, AForgottenTokenIsFetchedFromTheServer) {
  apache.write("/alice/Documents/a", "old");
  const auto delegate = CountingDelegate::of(*disk);
  disk->lockResourceAtPath("/Documents/");
  // Each wait lets one request finish before the table is changed, as the next step depends on
  // what that request left there.
  delegate->waitFor(1);
  disk->_removeLockTokenForURI("/alice/Documents");
  disk->relockResourceAtPath("/Documents/");
  delegate->waitFor(2);
  // Works only if the refresh has put the fetched token back, since the lock on the folder covers
  // its members.
  disk->putData(Data("a"), "/Documents/a");
  delegate->waitFor(3);
  disk->_removeLockTokenForURI("/alice/Documents");
  disk->unlockResourceAtPath("/Documents/");
  delegate->waitFor(4);
  // The returned transactions are dropped, so this count is the sole proof that all four steps
  // worked.
  EXPECT_EQ(delegate->successes, 4);
}

TEST_F(ApacheLocks, AFolderUnlockedThroughItsMemberTakesNoStaleTokenToLaterWrites) {
  apache.write("/alice/Documents/a", "old");
  ASSERT_TRUE(disk->lockResourceAtPath("/Documents/")->isSuccessful());
  // There is one lock, on the folder, and giving it up through a member ends it for the whole
  // folder.
  ASSERT_TRUE(disk->unlockResourceAtPath("/Documents/a")->isSuccessful());
  // Looking up "b" would reach the folder's token if that were still in the table.
  EXPECT_EQ(disk->_lockTokenForURI("/alice/Documents/b"), std::nullopt);
  EXPECT_TRUE(disk->putData(Data("new"), "/Documents/b")->isSuccessful());
  EXPECT_EQ(apache.read("/alice/Documents/b"), "new");
}

TEST_F(ApacheLocks, ALockThatAnotherClientGaveUpIsForgottenWhenItCannotBeRefreshed) {
  apache.write("/alice/Documents/a", "old");
  const auto lock = disk->lockResourceAtPath("/Documents/a");
  ASSERT_TRUE(lock->isSuccessful());
  // The member's other device, with a table of its own.
  const auto elsewhere = OrvaneKitDAVUnlock::unlockRequestWithSession(
      diskAt(apache.port())->_sessionData(), "/alice/Documents/a", lock->result()[kQVLockToken].asString());
  elsewhere->dispatch();
  ASSERT_EQ(elsewhere->httpStatusCode(), 204);

  // The table does not know yet that the lock is gone, so the dead token is sent and refused. The
  // failed refresh then drops it, and the same write passes without one.
  EXPECT_EQ(disk->putData(Data("refused"), "/Documents/a")->httpStatusCode(), 412);
  EXPECT_FALSE(disk->relockResourceAtPath("/Documents/a")->isSuccessful());
  EXPECT_TRUE(disk->putData(Data("new"), "/Documents/a")->isSuccessful());
  EXPECT_EQ(apache.read("/alice/Documents/a"), "new");
}

TEST_F(ScriptedLocks, ARefreshThroughAMemberProlongsTheLockUnderEveryPath) {
  // Kept for a time-out that has passed by now, though the refresh below has prolonged the lock.
  disk->_setLockToken("t", "/alice/a", -1);
  // The member has no token of its own, so the first reply tells which lock covers it and the
  // second answers the refresh.
  server.enqueue(
      multiStatusReply(propertiesResponse("/alice/a/b",
                                          "<D:lockdiscovery><D:activelock><D:locktoken><D:href>t</D:href></D:locktoken>"
                                          "</D:activelock></D:lockdiscovery>")));
  server.enqueue(lockReply("t", "Second-600"));
  ASSERT_TRUE(disk->relockResourceAtPath("/a/b", 600)->isSuccessful());
  EXPECT_EQ(server.lastRequest().header("If"), "(<t>)");
  // "c" took no part in the refresh, so its token can only come from the entry for "/alice/a",
  // whose time had run out before.
  EXPECT_EQ(disk->_lockTokenForURI("/alice/a/c"), "t");
}

TEST_F(ScriptedLocks, ALockIsSentAtOnceWithItsDurationAndOwner) {
  server.otherwise(lockReply("t"));
  // Locks go out even so, or there would be no last request to look at below.
  disk->_setIsAutoDispatchEnabled(false);
  disk->setDefaultLockDuration(42);
  disk->lockResourceAtPath("a");
  EXPECT_EQ(server.lastRequest().header("Timeout"), "Second-42");
  // A duration given in the call takes precedence over the default of 42.
  disk->_lockResourceAtPath("b", 7, "Ann & Co");
  EXPECT_EQ(server.lastRequest().header("Timeout"), "Second-7");
  EXPECT_THAT(server.lastRequest().body, HasSubstr("Ann &amp; Co"));
  // This control character is not allowed in XML 1.0, so no body can be written. The call gives
  // null and sends nothing, which is why two requests are listed below.
  EXPECT_EQ(disk->_lockResourceAtPath("c", 7, "\x01"), nullptr);
  EXPECT_THAT(server.requestLines(), ElementsAre("LOCK /alice/a", "LOCK /alice/b"));
}

TEST_F(ScriptedLocks, OnlyALockThatIsGrantedAndEndsIsRemembered) {
  server.enqueue(lockReply("t", "Infinite"));
  // A lock without end is reported with a time of 0.
  EXPECT_EQ(disk->lockResourceAtPath("/a")->result(), Value(Dictionary{{kQVLockToken, "t"}, {kQVLockTimeout, 0.0}}));

  server.enqueue(multiStatusReply(statusResponse("/alice/a/b", 423) + statusResponse("/alice/a", 424)));
  const auto blocked = disk->lockResourceAtPath("/a");
  EXPECT_FALSE(blocked->isSuccessful());
  // The member that answered 423 is listed. The 424 on "/alice/a" is a mere consequence of it and
  // is left out.
  EXPECT_EQ(blocked->result(), Value(Array{"/alice/a/b"}));
  // Covers both attempts: neither the endless lock nor the blocked one has left a token.
  EXPECT_EQ(disk->_lockTokenForURI("/alice/a"), std::nullopt);
}

TEST_F(ScriptedLocks, OnlyALockDocumentGrantsALock) {
  // The right document is enough for success, even when it names no active lock.
  server.otherwise(Reply::xml(200, "<D:prop xmlns:D='DAV:'><D:lockdiscovery/></D:prop>"));
  EXPECT_TRUE(disk->lockResourceAtPath("/a")->isSuccessful());

  // The last answer holds a complete lock in the DAV namespace, but its root element belongs to
  // another one, and that decides.
  const Reply answers[] = {
      Reply(200, "<html>Log in to this network</html>"),
      Reply(201),
      Reply::xml(200, "<D:multistatus xmlns:D='DAV:'/>"),
      Reply::xml(201,
                 "<o:prop xmlns:o='urn:other' xmlns='DAV:'><lockdiscovery><activelock><locktoken><href>t</href>"
                 "</locktoken><timeout>Second-300</timeout></activelock></lockdiscovery></o:prop>"),
  };
  // Gives the first refresh of "/b" a token to send, so the answer under test is the reply to the
  // refresh itself.
  disk->_setLockToken("t", "/alice/b", 300);
  for (const Reply& answer : answers) {
    SCOPED_TRACE(&answer - answers);
    server.otherwise(answer);
    // Needed on each pass, because the delegate set further down is there to count requests that
    // finish asynchronously.
    disk->setIsSynchronous(true);
    std::vector<QVTransactionRef> made{disk->lockResourceAtPath("/a"), disk->relockResourceAtPath("/b")};
    const auto delegate = CountingDelegate::of(*disk);
    made.push_back(disk->lockResourceAtPath("/a"));
    made.push_back(disk->relockResourceAtPath("/b"));
    delegate->waitFor(2);
    for (const QVTransactionRef& transaction : made) {
      EXPECT_EQ(transaction->_errorDomain(), OrvaneKitDAVErrorDomain);
      EXPECT_EQ(transaction->_errorCode(), kDAVErrorGeneral);
    }
  }
  EXPECT_EQ(disk->_lockTokenForURI("/alice/a"), std::nullopt);
}

TEST_F(ScriptedLocks, RelockingAndUnlockingNeedThePathsOwnToken) {
  disk->_setLockToken("t", "/alice/a", 300);
  // The token of "/alice/a" is not borrowed for its member here, though a write to the member
  // would send it. The server is asked and names no lock, so both calls fail.
  EXPECT_EQ(disk->relockResourceAtPath("/a/b")->errorType(), kQVErrorGeneral);
  EXPECT_EQ(disk->unlockResourceAtPath("/a/b")->errorType(), kQVErrorGeneral);
  EXPECT_THAT(server.requestLines(), ElementsAre("PROPFIND /alice/a/b", "PROPFIND /alice/a/b"));

  // Success has to come last: 423 and 500 keep the token so that unlocking can be tried again, and
  // 204 removes it.
  for (const int status : {423, 500, 204}) {
    server.enqueue(Reply(status));
    EXPECT_EQ(disk->unlockResourceAtPath("/a")->isSuccessful(), status == 204);
    EXPECT_EQ(server.lastRequest().header("Lock-Token"), "<t>");
    EXPECT_EQ(disk->_lockTokenForURI("/alice/a").has_value(), status != 204);
  }

  // Given up through a member, the lock above it ends; a lock of its own that a member holds does not.
  disk->_setLockToken("t", "/alice/a", 300);
  // Lies below "/alice/a" but belongs to another lock, so entries have to be removed by token and
  // not by path alone.
  disk->_setLockToken("own", "/alice/a/c/d", 300);
  server.enqueue(
      multiStatusReply(propertiesResponse("/alice/a/b",
                                          "<D:lockdiscovery><D:activelock><D:locktoken><D:href>t</D:href></D:locktoken>"
                                          "</D:activelock></D:lockdiscovery>")));
  server.enqueue(Reply(204));
  EXPECT_TRUE(disk->unlockResourceAtPath("/a/b")->isSuccessful());
  EXPECT_EQ(server.lastRequest().header("Lock-Token"), "<t>");
  EXPECT_EQ(disk->_lockTokenForURI("/alice/a/b"), std::nullopt);
  EXPECT_EQ(disk->_lockTokenForURI("/alice/a/c/d"), "own");

  // A refresh through a member keeps the token under the member too, until the lock is given up.
  disk->_setLockToken("t", "/alice/a", 300);
  // Puts one token under two paths. Unlocking the upper path has to clear both, or the member
  // would go on sending a dead token.
  disk->_setLockToken("t", "/alice/a/b", 300);
  server.enqueue(Reply(204));
  EXPECT_TRUE(disk->unlockResourceAtPath("/a")->isSuccessful());
  EXPECT_EQ(disk->_lockTokenForURI("/alice/a/b"), std::nullopt);
  EXPECT_EQ(disk->_lockTokenForURI("/alice/a/c/d"), "own");
}

}  // namespace
}  // namespace orvane::test
