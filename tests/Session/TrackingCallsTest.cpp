#include <gmock/gmock.h>

#include <thread>

#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/platform/Archive.h>

#include "tests/TrackingCache/TruthEntries.h"
#include "tests/harness/DiskFixtures.h"
#include "tests/harness/Preferences.h"
#include "tests/harness/TruthFeeds.h"

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

const Route kDocuments{"GET", "/alice/Documents"};
const Route kPictures{"GET", "/alice/Pictures"};
const Route kAlice{.path = "/alice*"};

/// The server is also the tracking endpoint of the built-in configuration.
class Tracking : public ScriptedDisk {
 protected:
  Tracking() {
    server.actAsProxy();
    server.on({"PUT"}, Reply(201));
    server.on({"LOCK"}, lockReply("token"));
    disk->_setIsIndexingAuthChecked(true);
    disk->setTrackedPaths({"/Documents"});
  }

  Array changes() const { return disk->changesForTrackedPaths()->result().asArray(); }

  void acknowledge(const Array& records) const {
    const Set receipts = receiptsOf(records);
    EXPECT_EQ(disk->acknowledgeChangeReceipts({receipts.begin(), receipts.end()}), 0);
  }

  /// Has the application know of a file in each of two tracked folders.
  void catchUp() {
    disk->setTrackedPaths({"/Documents", "/Pictures"});
    server.enqueue(kDocuments, feedReply(feedEntry("D", "/Documents/") + feedEntry("a", "/Documents/a")));
    server.enqueue(kPictures, feedReply(feedEntry("P", "/Pictures/") + feedEntry("p", "/Pictures/p")));
    acknowledge(changes());
    server.forgetRequests();
  }

  int errorOfPut(std::string_view path) const { return disk->putData(Data("x"), path)->errorType(); }
  std::string storePath() const { return disk->_trackingStore()->parentPath() + "TrackingStore"; }

  /// Aborts `transaction`, and returns once its worker has let go of it.
  static void abortAndDrain(QVTransactionRef transaction) {
    const std::weak_ptr<OrvaneKitTQOperation> request = transaction->_request();
    std::exchange(transaction, nullptr)->abort();
    while (!request.expired()) std::this_thread::yield();
  }
};

TEST_F(Tracking, WritesWaitForTheLockAndForOthersChangesToBeAcknowledged) {
  server.enqueue(kDocuments, feedReply(feedEntry("D", "/Documents/") + feedEntry("e", "/Documents/edited") +
                                       feedEntry("m", "/Documents/moved") + feedEntry("R", "/Documents/removed/") +
                                       feedEntry("s", "/Documents/same", 1, disk->_clientID())));
  const auto first = disk->changesForTrackedPaths();
  EXPECT_EQ(first->httpStatusCode(), 200);
  const Array all = first->result().asArray();
  ASSERT_EQ(all.size(), 5u);
  for (const Value& record : all) {
    EXPECT_EQ(record[kQVIsCallerLastModifier].asBool(), record[kQVGuid].asString() == "s");
    EXPECT_TRUE(record[kQVClientId].isNone());
  }
  EXPECT_EQ(server.lastRequest().url(),
            concat("http://", publishingHost(), "/alice/Documents?webdav-method=TRUTHGET&sortkey=href",
                   "&synchronize=true&feedfmt=atom&depth=infinity"));
  EXPECT_EQ(server.lastRequest().header("If-None-Match"), std::nullopt);
  acknowledge(all);
  EXPECT_EQ(errorOfPut("Documents/same"), kQVErrorLockRequired);

  server.enqueue(kDocuments, feedReply(feedEntry("D", "/Documents/", 2) + feedEntry("e", "/Documents/edited", 2) +
                                       feedEntry("m", "/Documents/there") + feedEntry("s", "/Documents/same")));
  ASSERT_TRUE(disk->lockResourceAtPath("/Documents")->isSuccessful());
  EXPECT_EQ(server.lastRequest({"LOCK"}).host, publishingHost());
  EXPECT_EQ(server.lastRequest().header("If-None-Match"), "\"<D,1,1>\"");
  const char* const changed[] = {"/Documents/edited", "/Documents/moved", "/Documents/there", "/Documents/removed/a"};
  for (const char* path : changed) EXPECT_EQ(errorOfPut(path), kQVErrorUnacknowledgedChanges) << path;
  EXPECT_THAT(server.requests({"PUT"}), IsEmpty());
  EXPECT_EQ(errorOfPut("/Documents/same"), kQVErrorNone);

  disk = diskAt(server.port());
  disk->_setIsChecked(true);
  server.on(kDocuments, Reply(304));
  const Array waiting = changes();
  EXPECT_THAT(summaryOf(waiting),
              UnorderedElementsAre("e /Documents/edited", "m /Documents/there", "-R /Documents/removed/"));
  acknowledge(waiting);
  EXPECT_THAT(changes(), IsEmpty());
  for (const char* path : changed) EXPECT_EQ(errorOfPut(path), kQVErrorNone) << path;
  EXPECT_THAT(server.lastRequest().header("If").value(), EndsWith("(<token>)"));

  server.enqueue({"PUT"}, Reply(412));
  EXPECT_EQ(errorOfPut("/Documents/same"), kQVErrorUnacknowledgedChanges);

  EXPECT_EQ(disk->resetLocalHistoryForTrackedPaths(), 0);
  changes();
  EXPECT_EQ(server.lastRequest().header("If-None-Match"), std::nullopt);
}

TEST_F(Tracking, OnlyWhatIsGoneIsReportedAsRemoved) {
  const struct {
    Reply documents;
    std::vector<std::string> expected;
  } cases[] = {
      {Reply(304), {}},
      {Reply(404), {}},
      {feedReply(""), {"-a /Documents/a"}},
      {feedReply("<id>D</id>" + feedEntry("a", "/Documents/a", 2)), {"a /Documents/a"}},
      {feedReply(feedEntry("E", "/Documents/")), {"E /Documents/", "-D /Documents/"}},
      {feedReply("<entry><link href='/alice/Documents/nameless'/></entry>"), {}},
  };
  server.on(kPictures, Reply(304));
  for (const auto& [documents, expected] : cases) {
    disk->resetLocalHistoryForTrackedPaths({"/Documents", "/Pictures"});
    catchUp();
    server.enqueue(kDocuments, documents);
    EXPECT_EQ(summaryOf(changes()), expected);
  }
}

TEST_F(Tracking, APathThatIsNotFoundIsGoneOnlyWhenTheServiceListsAnother) {
  catchUp();
  server.on(kDocuments, Reply(404));
  server.enqueue(kPictures, Reply(404));
  EXPECT_THAT(changes(), IsEmpty());

  server.enqueue(kPictures, feedReply(feedEntry("P", "/Pictures/") + feedEntry("p", "/Pictures/p", 2)));
  EXPECT_THAT(summaryOf(changes()), ElementsAre("p /Pictures/p", "-D /Documents/"));
}

TEST_F(Tracking, AnIncompleteMirrorIsNeverTakenForCurrent) {
  catchUp();
  const std::string entries = feedEntry("D", "/Documents/", 2) + feedEntry("b", "/Documents/sub/b");
  server.on(kPictures, Reply(304));
  server.on(kDocuments, [entries](const Request& request) {
    return request.header("If-None-Match") == "\"<D,2,1>\"" ? Reply(304) : feedReply(entries);
  });
  server.enqueue(kDocuments, feedReply(entries + "<entry/>"));
  acknowledge(changes());
  const Array late = changes();
  EXPECT_THAT(summaryOf(late), ElementsAre("-a /Documents/a"));
  acknowledge(late);

  disk->resetLocalHistoryForTrackedPaths({"/Documents/sub/b"});
  EXPECT_THAT(summaryOf(changes()), ElementsAre("b /Documents/sub/b"));
  EXPECT_EQ(server.lastRequest(kDocuments).header("If-None-Match"), std::nullopt);
  changes();
  EXPECT_EQ(server.lastRequest(kDocuments).header("If-None-Match"), "\"<D,2,1>\"");
}

TEST_F(Tracking, ARefreshThatWasOvertakenDoesNotReportTheNewerFilesAsRemoved) {
  const Gate slow;
  server.enqueue(kDocuments, feedReply(feedEntry("D", "/Documents/", 1)).heldBy(slow));
  server.enqueue(kDocuments, feedReply(feedEntry("D", "/Documents/", 2) + feedEntry("n", "/Documents/new")));
  server.enqueue(kDocuments, Reply(304));

  std::jthread overtaken([this] { EXPECT_THAT(changes(), IsEmpty()); });
  server.waitForRequests(1, kDocuments);
  acknowledge(changes());
  slow.open();
}

TEST_F(Tracking, AFailedQueryFailsTheRefreshAndLeavesTheStore) {
  const std::string feed = feedOf(feedEntry("P", "/Pictures/"));
  const struct {
    Reply reply;
    int status, code, type;
  } cases[] = {
      {Reply(403), 403, kDAVErrorForbidden, kQVErrorNotAuthorized},
      {Reply(500), 500, kDAVErrorUnexpectedStatus, kQVErrorGeneral},
      {Reply(204), 204, kDAVErrorUnexpectedStatus, kQVErrorGeneral},
      {Reply(200), 200, kDAVErrorGeneral, kQVErrorGeneral},
      {Reply(200, "<html xmlns='http://www.w3.org/1999/xhtml'/>"), 200, kDAVErrorGeneral, kQVErrorGeneral},
      {Reply(200, feed.substr(0, feed.size() - 7)), 200, kDAVErrorGeneral, kQVErrorGeneral},
      {Reply(200, feed).cutAfter(feed.size() - 7), 200, kDAVErrorGeneral, kQVErrorGeneral},
      {Reply(200, feed).withHeader("Content-Encoding", "gzip"), 200, kDAVErrorGeneral, kQVErrorGeneral},
  };
  catchUp();
  const auto stored = readFile(storePath());
  server.on(kDocuments, feedReply(""));
  for (const auto& [reply, status, code, type] : cases) {
    server.on(kPictures, reply);
    for (const auto& failed : {disk->changesForTrackedPaths(), disk->versionInfoForResourceAtPath("/Pictures")}) {
      EXPECT_EQ(failed->httpStatusCode(), status);
      EXPECT_EQ(failed->_error(), OrvaneKitTQError(OrvaneKitDAVErrorDomain, code));
      EXPECT_EQ(failed->errorType(), type);
      EXPECT_TRUE(failed->result().isNone());
    }
    EXPECT_EQ(readFile(storePath()), stored);
  }
  server.on(kPictures, Reply::reset());
  EXPECT_EQ(disk->changesForTrackedPaths()->errorType(), kQVErrorNetwork);
}

TEST_F(Tracking, VersionsComeFromAPackedFeedOrAreStillCurrent) {
  const Data feed(feedOf(feedEntry("W", "/Web/") +
                         "<entry><link href='/alice/Web/b'/><Q:iscollection>1</Q:iscollection>" + "</entry>" +
                         feedEntry("c", "/Web/c", 1, disk->_clientID())));
  server.enqueue({"GET", "/alice/Web"},
                 Reply(200, std::string(QVUtilities::_gzipData(feed)->view()), {{"Content-Encoding", "gzip"}}));
  const Array entries =
      disk->versionInfoForResourceAtPath("Web", {{kQVDepth, kQVDepthOne}, {kQVGuid, "W"}})->result().asArray();
  std::vector<std::string> seen;
  for (const Value& each : entries) {
    seen.push_back(each[kQVLocation].asString() + (each[kQVIsCallerLastModifier].asBool() ? " own" : ""));
  }
  EXPECT_THAT(seen, ElementsAre("/Web/", "/Web/b/", "/Web/c own"));
  EXPECT_THAT(server.lastRequest().query, EndsWith("&depth=1"));
  EXPECT_EQ(server.lastRequest().header("Accept-Encoding"), "gzip");
  EXPECT_EQ(server.lastRequest().header("If-None-Match"), std::nullopt);

  server.enqueue({"GET", "/alice/Web"}, Reply(304));
  const auto current = disk->versionInfoForResourceAtPath("Web", entry("W", "/Web/", 5, -1));
  EXPECT_EQ(server.lastRequest().header("If-None-Match"), "\"<W,5,18446744073709551615>\"");
  EXPECT_TRUE(current->isSuccessful());
  EXPECT_TRUE(current->result().isNone());
  EXPECT_EQ(disk->versionInfoForResourceAtPath("Web")->errorType(), kQVErrorNotFound);
}

TEST_F(Tracking, OnlyAGrantedLockAroundATrackedPathRefreshes) {
  server.on(kDocuments, Reply(500));
  EXPECT_TRUE(disk->lockResourceAtPath("/Documents2")->isSuccessful());
  EXPECT_EQ(server.lastRequest().port, server.port());
  server.enqueue({"LOCK"}, Reply(423));
  EXPECT_FALSE(disk->lockResourceAtPath("/Documents/a")->isSuccessful());
  EXPECT_THAT(server.requests(kDocuments), IsEmpty());

  const auto lock = disk->lockResourceAtPath("");
  EXPECT_TRUE(lock->isSuccessful());
  EXPECT_EQ(lock->result()[kQVLockToken], Value("token"));
  EXPECT_EQ(server.requests(kDocuments).size(), 1u);
}

TEST_F(Tracking, AnAbortStartsNoFurtherQueryAndKeepsAGrantedLock) {
  catchUp();
  const auto stored = readFile(storePath());
  server.on(kDocuments, Reply::never());
  const auto delegate = CountingDelegate::of(*disk);
  for (const bool locks : {false, true}) {
    server.forgetRequests();
    auto transaction = locks ? disk->lockResourceAtPath("/Documents") : disk->changesForTrackedPaths();
    server.waitForRequests(1, kDocuments);
    abortAndDrain(std::move(transaction));
    EXPECT_EQ(server.requests(kAlice).size(), locks ? 2u : 1u);
  }
  EXPECT_EQ(disk->_lockTokenForURI("/alice/Documents"), "token");

  server.forgetRequests();
  server.on({"LOCK"}, Reply::never());
  auto lock = disk->lockResourceAtPath("/Pictures");
  server.waitForRequests(1, kAlice);
  abortAndDrain(std::move(lock));
  EXPECT_THAT(server.requestLines(kAlice), ElementsAre("LOCK /alice/Pictures"));
  EXPECT_EQ(delegate->aborts, 3);
  EXPECT_EQ(readFile(storePath()), stored);
}

using Disk = QVVelloxSession;
using Path = const std::string&;

const struct GuardedCall {
  const char* name;
  QVTransactionRef (*make)(Disk&, Path);
  bool needsLock = true;
} kGuardedCalls[] = {
    {"put", [](Disk& disk, Path path) { return disk.putData(Data("x"), path); }},
    {"put a range",
     [](Disk& disk, Path path) {
       return disk.putData(Data("x"), path, QVByteRange{3, 1});
     }},
    {"put from", [](Disk& disk, Path path) { return disk.putResourceAtPath(path, "/free"); }},
    {"put onto", [](Disk& disk, Path path) { return disk.putResourceAtPath("/free", path); }},
    {"make", [](Disk& disk, Path path) { return disk.makeCollectionAtPath(path); }},
    {"make with parents", [](Disk& disk, Path path) { return disk.makeCollectionAtPath(path, true); }},
    {"delete", [](Disk& disk, Path path) { return disk.deleteResourceAtPath(path); }},
    {"overlay from", [](Disk& disk, Path path) { return disk.overlayResourceAtPath(path, "/free"); }},
    {"overlay onto", [](Disk& disk, Path path) { return disk.overlayResourceAtPath("/free", path); }},
    {"move from", [](Disk& disk, Path path) { return disk.moveResourceAtPath(path, "/free"); }},
    {"move onto", [](Disk& disk, Path path) { return disk.moveResourceAtPath("/free", path); }},
    {"copy from", [](Disk& disk, Path path) { return disk.copyResourceAtPath(path, "/free"); }, false},
    {"copy onto", [](Disk& disk, Path path) { return disk.copyResourceAtPath("/free", path); }},
    {"patch",
     [](Disk& disk, Path path) {
       return disk._issuePropPatchAtPath(path, {{"p", "v"}});
     }},
    {"index", [](Disk& disk, Path path) { return disk.indexResourceAtPath(path, {}); }},
    {"index many",
     [](Disk& disk, Path path) {
       return disk.indexResourcesAtPathsWithAttributes({{"/free", Null()}, {path, Null()}});
     }},
};

class Guard : public Tracking {
 protected:
  Guard() { server.on({}, Reply(403)); }

  /// The error type of a call that the guard has let through.
  static constexpr int kSent = kQVErrorNotAuthorized;

  void expectOfEveryCall(Path path, int expected, std::optional<int> expectedOfReads = std::nullopt) {
    for (const GuardedCall& call : kGuardedCalls) {
      server.forgetRequests();
      const int wanted = call.needsLock ? expected : expectedOfReads.value_or(expected);
      const QVTransactionRef transaction = call.make(*disk, path);
      EXPECT_EQ(transaction->errorType(), wanted) << call.name << ' ' << path;
      EXPECT_EQ(server.requests().empty(), wanted != kSent) << call.name << ' ' << path;
      if (wanted == kSent) {
        EXPECT_EQ(transaction->_isTracked(), disk->isTrackingEnabledForResourceAtPath(path)) << call.name;
      }
    }
  }

  void changeElsewhere() const { disk->_trackingStore()->applyChanges({entry("a", "/Documents/a")}, true, false); }
};

TEST_F(Guard, StandsInFrontOfEveryGuardedCall) {
  expectOfEveryCall("/Documents2/a", kSent);
  expectOfEveryCall("/Documents/a", kQVErrorLockRequired, kSent);
  changeElsewhere();
  expectOfEveryCall("Documents/a", kQVErrorLockRequired, kQVErrorUnacknowledgedChanges);
  EXPECT_EQ(disk->unindexResourceAtPath("/Documents/a")->errorType(), kSent);
  EXPECT_EQ(disk->_uploadData(Data("x"), "/Documents/a", {})->errorType(), kSent);

  disk->_setLockToken("token", "/alice/Documents", 300);
  expectOfEveryCall("/Documents/a", kQVErrorUnacknowledgedChanges);
  expectOfEveryCall("/Documents/", kQVErrorUnacknowledgedChanges);
  expectOfEveryCall("/Documents/b", kSent);
  acknowledge(disk->_trackingStore()->changesForTrackedPaths());
  expectOfEveryCall("/Documents/a", kSent);
}

TEST_F(Guard, JudgesAPathByWhereItLeadsAndLeavesAncestorsAlone) {
  disk->setTrackedPaths({"/Web/Sites"});
  disk->_trackingStore()->applyChanges({entry("a", "/Web/Sites/a")}, true, false);
  disk->_setLockToken("token", "/alice", 300);
  for (const char* path : {"/Web/./Sites//a", "/free/../Web/Sites/a", "/Web/Sites/b/.."}) {
    expectOfEveryCall(path, kQVErrorUnacknowledgedChanges);
  }
  for (const char* path : {"/Web", "/Web/Sites/../a"}) expectOfEveryCall(path, kSent);
}

class GuardInEitherMode : public Guard, public testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Tracking, GuardInEitherMode, testing::Bool(),
                         [](const auto& mode) { return mode.param ? "Asynchronous" : "Synchronous"; });

TEST_P(GuardInEitherMode, StillRefusesAWriteOverAChangeThatTheNewPathsTrack) {
  const struct {
    QVVelloxSession::Texts before, after;
    const char* changed;
  } cases[] = {
      {{"/Web"}, {"/Web/Sites"}, "/Web/Sites/a"},
      {{"/Web/Sites"}, {"/Web"}, "/Web/Sites/a"},
      {{"/"}, {"/a"}, "/a/x"},
  };
  disk->_setLockToken("token", "/alice", 300);
  const auto delegate = GetParam() ? CountingDelegate::of(*disk) : nullptr;
  int made = 0;
  for (const auto& [before, after, changed] : cases) {
    disk->resetLocalHistoryForTrackedPaths({"/"});
    disk->setTrackedPaths(before);
    Dictionary edit = entry("e", changed);
    edit.set(kQVClientId, "other");
    disk->_trackingStore()->applyChanges({edit}, true, false);
    disk->setTrackedPaths(after);
    const QVTransactionRef put = disk->putData(Data("x"), changed);
    if (delegate) delegate->waitFor(++made);
    EXPECT_EQ(put->errorType(), kQVErrorUnacknowledgedChanges) << changed;
  }
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_P(GuardInEitherMode, RefusesAWriteUnderAResourceThatMovedIntoANarrowedSet) {
  disk->_setLockToken("token", "/alice", 300);
  disk->setTrackedPaths({"/one"});
  server.enqueue({"GET", "/alice/one"},
                 feedReply(feedEntry("one", "/one/") + feedEntry("A", "/one/a/") + feedEntry("B", "/one/a/b/")));
  acknowledge(changes());
  disk->setTrackedPaths({"/one/a/b"});
  server.enqueue({"GET", "/alice/one/a/b"}, feedReply(feedEntry("B", "/one/a/b/") + feedEntry("A", "/one/a/b/a/")));
  EXPECT_THAT(summaryOf(changes()), ElementsAre("A /one/a/b/a/"));

  const auto delegate = GetParam() ? CountingDelegate::of(*disk) : nullptr;
  const QVTransactionRef put = disk->putData(Data("x"), "/one/a/b/a/x");
  if (delegate) delegate->waitFor(1);
  EXPECT_EQ(put->errorType(), kQVErrorUnacknowledgedChanges);
  EXPECT_THAT(server.requests({"PUT"}), IsEmpty());
}

TEST_F(Guard, ARefusalReachesTheDelegate) {
  const auto delegate = CountingDelegate::of(*disk);
  EXPECT_EQ(errorOfPut("/Documents/a"), kQVErrorLockRequired);
  delegate->waitFor(1);
  EXPECT_EQ(delegate->failures, 1);
}

TEST_F(Guard, ADamagedStoreLetsNothingThrough) {
  writeFileAtomically(storePath(), "damaged");
  expectOfEveryCall("/Documents/a", kQVErrorGeneral);
  for (const auto& failed : {disk->lockResourceAtPath("/Documents"), disk->changesForTrackedPaths()}) {
    EXPECT_EQ(failed->errorType(), kQVErrorGeneral);
    EXPECT_EQ(failed->_errorDomain(), kQVGeneralErrorDomain);
  }
  EXPECT_THAT(server.requests(), IsEmpty());
  EXPECT_THROW(disk->setTrackedPaths({}), InvalidArchiveException);
  EXPECT_EQ(readFile(storePath()), "damaged");
}

TEST_F(Tracking, AStoreThatCannotBeWrittenFailsTheRefresh) {
  const std::string location(removingTrailingSlashes(disk->trackingStoreLocation()));
  server.on(kDocuments, [location](const Request&) {
    removeTree(location);
    writeFileAtomically(location, "in the way");
    return feedReply("");
  });
  const auto refresh = disk->changesForTrackedPaths();
  EXPECT_EQ(refresh->_errorDomain(), kQVGeneralErrorDomain);
  EXPECT_EQ(refresh->errorType(), kQVErrorGeneral);
  EXPECT_TRUE(refresh->result().isNone());
}

struct SwitchedOff {
  SwitchedOff() { writePreferences({{kQVTruthLockingRequired, "n"}, {kQVDoPreventConflicts, "n"}}); }
};
class GuardSwitchedOff : SwitchedOff, public Guard {};

TEST_F(GuardSwitchedOff, LetsEveryCallThrough) {
  changeElsewhere();
  expectOfEveryCall("/Documents/a", kSent);
}

TEST_F(ScriptedDisk, TheTrackingStoreStaysWithinItsLocationAndIsMadeWhenNeeded) {
  EXPECT_EQ(disk->_trackingStore()->parentPath(), userDataFolder() + "/QVTrackingStore/TEST/alice/alice/");
  disk->putData(Data("x"), "/a");
  disk->lockResourceAtPath("/a");
  EXPECT_FALSE(fileExists(disk->trackingStoreLocation()));

  disk = QVVelloxSession::velloxSessionWithCredentials(QVAccount::accountWithName("../%", kPassword, "/../"));
  disk->_setOwner("..");
  disk->setTrackingStoreLocation("~/stores");
  const std::string location = homeFolder().value() + "/stores";
  EXPECT_EQ(disk->trackingStoreLocation(), location);
  EXPECT_EQ(disk->_trackingStore()->parentPath(), location + "/%2F..%2F/..%2F%25/%../");
  EXPECT_THROW(disk->setTrackingStoreLocation(""), InvalidArgumentException);
}

TEST(TrackingHeaders, NameEachSideThatIsComplete) {
  const auto header = [](const Dictionary& source, const Dictionary& target) {
    return QVVelloxSession::_trackingHeadersFromSourceInfo(source, target)["X-If"];
  };
  const std::string target = "<Target-Guid:t> <Target-Content-Version:3> <Target-Properties-Version:4>)";
  EXPECT_EQ(header(entry("s", "/s", 1, 2), entry("t", "/t", 3, 4)),
            Value("(<Source-Guid:s> <Source-Content-Version:1> <Source-Properties-Version:2> " + target));
  EXPECT_EQ(header({{kQVGuid, "s"}}, entry("t", "/t", 3, 4)), Value('(' + target));
  EXPECT_TRUE(header({}, {}).isNone());
}

}  // namespace
}  // namespace orvane::test
