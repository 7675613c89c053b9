/*
 * Drives a tracking cache on a temporary folder through feeds of entries and checks the records,
 * the refusals and the resources that follow. A test mostly starts from a mirror without changes,
 * applies a feed that yields change records with receipts, and then acknowledges them. Until that
 * happens, a path is refused when a record concerns it or something above or below it. Other cache
 * objects opened on the same folder show that the state has reached the file. Summaries list
 * present resources first, as GUID and path, then removed ones with a leading "-".
 */
#include <gmock/gmock.h>

#include <algorithm>

#include <OrvaneKit/Support/CollectionAdditions.h>

#include "platform/Text.h"
#include "tests/TrackingCache/TruthEntries.h"
#include "tests/harness/Repeated.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

class TrackingCacheTest : public testing::Test {
 protected:
  /// Starts over from a mirror of `entries` without changes.
  void mirror(const Array& entries, const Set& tracked = {"/"}) {
    cache.removeHistoryForResourcesAtPaths(Set{"/"});
    cache.setTrackedPaths(tracked);
    // The second argument asks for change records, the third for the deletion of what the entries
    // leave out. A failure here ends only this helper; the test itself goes on.
    ASSERT_EQ(cache.applyChanges(entries, false, true), 0);
  }

  int apply(const Array& entries) { return cache.applyChanges(entries, true, true); }

  /// Another object on the same file, which has read nothing yet: what it sees has been through the file, as it would
  /// be in another process.
  QVTrackingCache fresh() const { return QVTrackingCache(folder.path()); }

  Texts changes() { return summaryOf(fresh().changesForTrackedPaths()); }

  int acknowledgeAll() { return cache.acknowledgeChangeReceiptSet(receiptsOf(cache.changesForTrackedPaths())); }
  int acknowledgeAfresh() { return fresh().acknowledgeChangeReceiptSet(receiptsOf(fresh().changesForTrackedPaths())); }
  Texts refreshAfresh(const Set& paths, const Array& entries) {
    return summaryOf(fresh().refreshPaths(paths, entries));
  }
  bool refuses(std::string_view path) { return cache.unacknowledgedChangesFoundForResourceAtPath(path); }
  Value guidAt(std::string_view path) { return Value(cache.infoForResourceAtPath(path))[kQVGuid]; }

  // Must stay before `cache`, which is built from its path and is destroyed before the folder.
  TemporaryFolder folder;
  QVTrackingCache cache{folder.path()};
};

TEST_F(TrackingCacheTest, TracksPathsByWholeComponents) {
  // "/b" covers "/b/c" but not "/b c". A space sorts before "/", so in byte order "/b c" stands
  // between the two, and a reduction that compared only neighbours would keep "/b/c" by mistake.
  // The empty path is dropped.
  cache.setTrackedPaths({"a/", "/b", "/b/c", "/b c", "", "/Web//Sites"});
  EXPECT_EQ(cache.trackedPaths(), (Set{"/a", "/b", "/b c", "/Web/Sites"}));

  for (const char* path : {"/Web/Sites", "/Web/Sites/", "/Web/Sites/x/../y", "Web/Sites/a.txt", "/x/../a"}) {
    EXPECT_TRUE(cache.isPathTracked(path)) << path;
  }
  // With `true` the collections above a tracked path count as well, but "/We" and "/Web/Site" are
  // mere prefixes of its text, and "/Web/Sites/../x" resolves to "/Web/x".
  for (const char* path : {"/Web/Sites2", "/Web/Site", "/We", "/Web/Sites/../x"}) {
    EXPECT_FALSE(cache.isPathTracked(path, true)) << path;
  }
  for (const char* path : {"/Web", "/"}) {
    EXPECT_FALSE(cache.isPathTracked(path)) << path;
    EXPECT_TRUE(cache.isPathTracked(path, true)) << path;
  }

  cache.setTrackedPaths({"/", "/a"});
  EXPECT_EQ(cache.trackedPaths(), Set{"/"});
  EXPECT_TRUE(cache.isPathTracked("/x"));
}

TEST_F(TrackingCacheTest, ReportsAChangeUntilItIsAcknowledged) {
  mirror({entry("S", "/Web/Sites/")}, {"/Web/Sites"});
  const Dictionary properties{{"urn:x", Dictionary{{"colour", "red"}}}};
  Dictionary file = entry("F", "/Web/Sites/f", 5, 7);
  file.set(kQVProperties, properties);
  const Array feed{entry("S", "/Web/Sites/", 2), file};
  ASSERT_EQ(apply(feed), 0);

  const Array records = QVTrackingCache(folder.path()).changesForTrackedPaths();
  ASSERT_EQ(records.size(), 1u) << "a collection's content version is no change";
  const std::string receipt = records[0][kQVChangeReceipt].asString();
  Dictionary record = file;
  record.set(kQVChangeReceipt, receipt);
  record.set(kQVClientId, "(null)");
  record.set(kQVParentGuid, "S");
  EXPECT_EQ(records[0], Value(record));
  file.set("name", "f");
  EXPECT_EQ(cache.infoForResourceAtPath("Web/Sites/f/"), file);
  EXPECT_FALSE(cache.infoForResourceAtPath("/Web"));

  // A feed that repeats what is known must keep the old receipt, or one already handed out would
  // no longer acknowledge the change.
  apply(feed);
  EXPECT_EQ(cache.changesForTrackedPaths(), records);
  for (const char* path : {"/Web/Sites/f", "/Web/Sites/x/../f", "/Web/Sites/f/x", "Web", "/"}) {
    EXPECT_TRUE(refuses(path)) << path;
  }
  EXPECT_FALSE(refuses("/Web/Sites/other"));

  // Unknown receipts make the result -1, yet the known one beside them still takes effect.
  EXPECT_EQ(cache.acknowledgeChangeReceiptSet({receipt, "unknown", ""}), -1);
  EXPECT_THAT(changes(), IsEmpty());
  EXPECT_FALSE(refuses("/"));
}

TEST_F(TrackingCacheTest, ReportsARemovedCollectionOnceAndGuardsItsPlace) {
  mirror({entry("A", "/a/"), entry("B", "/a/b/"), entry("F", "/a/b/f")});
  Dictionary parent = entry("A", "/a/", 1, 2);
  parent.set(kQVClientId, "other");
  // B and F are missing from this feed and go, but one record for B covers both, since F lay under
  // it.
  apply({parent});
  const Array records = cache.changesForTrackedPaths();
  ASSERT_THAT(summaryOf(records), ElementsAre("A /a/", "-B /a/b/"));
  EXPECT_EQ(records[0][kQVClientId], Value("other"));
  EXPECT_EQ(records[1][kQVParentGuid], Value("A"));
  EXPECT_TRUE(records[1][kQVContentVersion].isNone());

  // Only A's record is settled here. That of B keeps guarding /a/b and what lay below it, while
  // /a/b2 merely starts with the same letters.
  cache.acknowledgeChangeReceiptSet(receiptsOf({records[0]}));
  EXPECT_TRUE(refuses("/a/b"));
  EXPECT_TRUE(refuses("/a/b/f"));
  EXPECT_FALSE(refuses("/a/b2"));
  EXPECT_EQ(acknowledgeAll(), 0);
  EXPECT_FALSE(refuses("/a/b"));
}

TEST_F(TrackingCacheTest, GuardsEveryOldPlaceOfAMovedResource) {
  mirror({entry("X", "/a/x")});
  apply({entry("X", "/b/x")});
  // Both moves are still pending, so X has one record, at its newest place, and guards the two
  // places it left. Nothing is found at an old place although it is refused.
  apply({entry("X", "/b/y")});
  EXPECT_THAT(changes(), ElementsAre("X /b/y"));
  EXPECT_TRUE(refuses("/a/x") && refuses("/b/x"));
  EXPECT_FALSE(cache.infoForResourceAtPath("/a/x"));
  acknowledgeAll();
  EXPECT_FALSE(refuses("/"));

  // Without receipts a move leaves neither a record nor a guard behind.
  cache.applyChanges({entry("X", "/c")}, false, false);
  EXPECT_EQ(guidAt("/c"), Value("X"));
  EXPECT_FALSE(refuses("/"));
}

TEST_F(TrackingCacheTest, AppliesRearrangementsInEveryOrder) {
  // The expected changes follow from what was last acknowledged. In "swapped folders" F ends at
  // /b/f without a record, as it came along with A. In "moved into a folder that goes" the moves
  // of X and Y into A are still pending when A disappears, so they are removed from /x and /y, not
  // from /a. Going back to the old place still leaves a record.
  const struct {
    const char* name;
    std::vector<Array> earlier;  // The first is acknowledged.
    Array feed;
    Texts changes;
  } cases[] = {
      {"swapped folders",
       {{entry("A", "/a/"), entry("B", "/b/"), entry("F", "/a/f")}},
       {entry("B", "/a/"), entry("A", "/b/"), entry("F", "/b/f"), entry("N", "/a/n")},
       {"B /a/", "N /a/n", "A /b/"}},
      {"parent into its child",
       {{entry("A", "/a/"), entry("B", "/a/b/"), entry("F", "/a/f")}},
       {entry("B", "/a/"), entry("A", "/a/b/"), entry("F", "/a/b/f")},
       {"B /a/", "A /a/b/"}},
      {"child of a replaced folder",
       {{entry("A", "/a/"), entry("F", "/a/f", 1)}},
       {entry("N", "/a"), entry("F", "/f")},
       {"N /a", "F /f", "-A /a/"}},
      {"displaced proxy",
       {{entry("X", "/x")}, {entry("X", "/y")}},
       {entry("X", "/y"), entry("N", "/x")},
       {"N /x", "X /y"}},
      {"back to the old place", {{entry("X", "/x")}, {entry("X", "/y")}}, {entry("X", "/x")}, {"X /x"}},
      {"under a proxy",
       {{entry("A", "/a/")}, {entry("A", "/b/")}},
       {entry("A", "/b/"), entry("N", "/a/n")},
       {"N /a/n", "A /b/"}},
      {"folder onto a placeholder",
       {{entry("A", "/a/"), entry("F", "/b/f")}},
       {entry("A", "/b/"), entry("F", "/b/f")},
       {"A /b/"}},
      {"file onto a placeholder", {{entry("F", "/b/f")}}, {entry("N", "/b")}, {"N /b", "-F /b/f"}},
      {"moved into a folder that goes",
       {{entry("A", "/a/"), entry("X", "/x"), entry("Y", "/y")},
        {entry("A", "/a/"), entry("X", "/a/x"), entry("Y", "/a/y"), entry("N", "/y")}},
       {entry("N", "/y")},
       {"N /y", "-A /a/", "-X /x", "-Y /y"}},
      {"the root itself", {{entry("R", "/")}}, {entry("R", "/", 1, 2), entry("F", "/f")}, {"R /", "F /f"}},
  };
  const auto byGuid = [](const Value& each) { return each[kQVGuid].asString(); };
  for (const auto& each : cases) {
    Array feed = each.feed;
    // next_permutation() ends with the last order in sequence, so only a sorted start visits all
    // of them: 24 for the four entries of the first case.
    std::ranges::sort(feed, {}, byGuid);
    do {
      SCOPED_TRACE(concat(each.name, ": ", join(summaryOf(feed), ", ")));
      mirror(each.earlier.front());
      if (each.earlier.size() > 1) apply(each.earlier.back());
      EXPECT_EQ(apply(feed), 0);
      EXPECT_EQ(changes(), each.changes);
      EXPECT_EQ(acknowledgeAll(), 0);
      EXPECT_FALSE(refuses("/"));
      for (const Value& entry : feed) EXPECT_EQ(guidAt(entry[kQVLocation].asString()), entry[kQVGuid]);
    } while (std::ranges::next_permutation(feed, {}, byGuid).found);
  }
}

TEST_F(TrackingCacheTest, TakesTheLastLocationGivenForAResource) {
  mirror({});
  // The first entry would need collections at /a and /a/b; neither may be left behind with a
  // change on it.
  EXPECT_EQ(apply({entry("X", "/a/b/x"), entry("X", "/x")}), 0);
  EXPECT_THAT(changes(), ElementsAre("X /x"));
  EXPECT_FALSE(refuses("/a"));
}

TEST_F(TrackingCacheTest, SkipsWhatCannotApplyAndThenDeletesNothing) {
  // In turn: no GUID, no location for an unknown GUID, a GUID that is a number, no dictionary, a
  // place inside a file, a collection inside itself, a collection moved to the root, and a path
  // 100,000 levels deep.
  const Value skipped[] = {Dictionary{{kQVLocation, "/n"}},
                           Dictionary{{kQVGuid, "unknown"}},
                           Dictionary{{kQVGuid, 7}, {kQVLocation, "/n"}},
                           "no dictionary",
                           entry("N", "/f/n"),
                           entry("A", "/a/b/a/", 9, 9),
                           entry("A", "/", 9, 9),
                           entry("N", repeated("/n", 100'000))};
  for (const Value& bad : skipped) {
    SCOPED_TRACE(bad.description().substr(0, 200));
    mirror({entry("A", "/a/"), entry("F", "/f")});
    const std::optional<Dictionary> before = cache.infoForResourceAtPath("/a");
    // G still applies, but one skipped entry makes the feed count as incomplete: F is not listed,
    // and if it were deleted for that, the changes would show "-F /f" too.
    EXPECT_EQ(apply({bad, entry("G", "/good")}), -1);
    EXPECT_THAT(changes(), ElementsAre("G /good"));
    EXPECT_EQ(cache.infoForResourceAtPath("/a"), before);
  }
}

TEST_F(TrackingCacheTest, RefreshDeletesOnlyUnderThePathsThatWereListed) {
  mirror({entry("A", "/a/"), entry("X", "/a/x"), entry("B", "/a2/"), entry("Y", "/a2/y"), entry("C", "/c/")},
         {"/a", "/a2", "/c"});
  EXPECT_THAT(summaryOf(cache.refreshPaths({"/a"}, {entry("A", "/a/"), entry("U", "/untracked")})),
              ElementsAre("-X /a/x"));
  EXPECT_FALSE(refuses("/untracked"));
  acknowledgeAll();

  EXPECT_THAT(summaryOf(cache.refreshPaths({"/c"}, {})), ElementsAre("-C /c/"));
  acknowledgeAll();

  cache.refreshPaths({"/a", "/a2"}, {entry("A", "/a/"), entry("B", "/a2/"), entry("Y", "/a/y")});
  // Y is not in this listing of /a2, but by now it lies in /a, so it must not be deleted. Its old
  // place stays guarded.
  EXPECT_THAT(summaryOf(cache.refreshPaths({"/a2"}, {entry("B", "/a2/")})), ElementsAre("Y /a/y"));
  EXPECT_TRUE(refuses("/a2/y"));

  // The new place of Y is no longer tracked, so its pending move turns into a removal from /a2/y.
  cache.setTrackedPaths({"/a2"});
  EXPECT_THAT(changes(), ElementsAre("-Y /a2/y"));
}

TEST_F(TrackingCacheTest, DropsHistoryByWholeComponentsAndLeavesNoProxy) {
  mirror({entry("A", "/Sites/a"), entry("B", "/Sites2/b"), entry("X", "/Sites2/x")}, {"/Sites", "/Sites2"});
  apply({entry("X", "/Sites/x")});
  // X lies under /Sites by now, so it goes, and its guard at /Sites2/x with it. The removal of B
  // stays, as "Sites2" is another component.
  EXPECT_EQ(cache.removeHistoryForResourcesAtPaths(Set{"Sites/"}), 0);
  EXPECT_THAT(changes(), ElementsAre("-B /Sites2/b"));
  EXPECT_FALSE(refuses("/Sites2/x"));
  EXPECT_EQ(cache.removeHistoryForResourcesAtPaths(Set{""}), -1);
  EXPECT_EQ(cache.removeHistoryForResourcesAtPaths(), -1);
  EXPECT_THAT(changes(), IsEmpty());

  apply({entry("A", "/Sites/a"), entry("B", "/Sites2/b"), entry("C", "/Sites/c")});
  apply({entry("A", "/Sites/a"), entry("B", "/Sites2/b")});
  cache.setTrackedPaths({"/Sites2"});
  EXPECT_THAT(changes(), ElementsAre("B /Sites2/b"));
  EXPECT_FALSE(cache.infoForResourceAtPath("/Sites/a"));

  apply({entry("B", "/Sites2/moved")});
  // B goes without a record, and the guard on the place it moved from goes with it.
  cache.deleteResourceWithGUID("B");
  EXPECT_FALSE(refuses("/"));
}

TEST_F(TrackingCacheTest, KeepsTheHistoryThatANewSetOfPathsStillTracks) {
  // In "narrowed" M has left /Web/Sites for /Web/m and becomes a removal from its old place, N
  // comes in and guards only its new place, and K, which lies outside before and after its move,
  // leaves nothing. In "widened" /Websites is dropped, as "/Web" does not cover it. In the last
  // case X and N share /one/x: the removal of one stands beside the record of the other.
  const struct {
    const char* name;
    Set before, after;
    Array mirrored, feed;  // The feed is applied with receipts while `before` is tracked.
    Texts changes;         // Once `after` is tracked.
    std::vector<const char*> guarded, free;
  } cases[] = {
      {"narrowed",
       {"/Web"},
       {"/Web/Sites"},
       {entry("W", "/Web/"), entry("S", "/Web/Sites/"), entry("A", "/Web/Sites/a"), entry("M", "/Web/Sites/m"),
        entry("R", "/Web/Sites/r"), entry("N", "/Web/n"), entry("K", "/Web/k"), entry("T", "/Web/Sites2/t")},
       {entry("W", "/Web/", 1, 2), entry("S", "/Web/Sites/"), entry("A", "/Web/Sites/a", 2), entry("M", "/Web/m"),
        entry("N", "/Web/Sites/n"), entry("K", "/Web/z/k"), entry("T", "/Web/Sites2/t", 2)},
       {"A /Web/Sites/a", "N /Web/Sites/n", "-M /Web/Sites/m", "-R /Web/Sites/r"},
       {"/Web/Sites/a", "/Web/Sites/m", "/Web/Sites/n", "/Web/Sites/r/x"},
       {"/Web/Sites/b", "/Web/Sites2/t", "/Web/m", "/Web/n", "/Web/k"}},
      {"widened",
       {"/Web/Sites", "/Websites"},
       {"/Web"},
       {entry("S", "/Web/Sites/"), entry("A", "/Web/Sites/a"), entry("R", "/Web/Sites/r/"), entry("V", "/Websites/"),
        entry("Q", "/Websites/q")},
       {entry("S", "/Web/Sites/"), entry("A", "/Web/Sites/a", 2), entry("V", "/Websites/"),
        entry("Q", "/Websites/q", 2)},
       {"A /Web/Sites/a", "-R /Web/Sites/r/"},
       {"/Web/Sites/a", "/Web/Sites/r"},
       {"/Web/Sites/b", "/Websites/q"}},
      {"narrowed from the root",
       {"/"},
       {"/a"},
       {entry("R", "/"), entry("A", "/a/"), entry("X", "/a/x"), entry("Y", "/a/y"), entry("Z", "/ab/z")},
       {entry("R", "/", 1, 2), entry("A", "/a/"), entry("X", "/a/x", 2), entry("Z", "/ab/z", 2)},
       {"X /a/x", "-Y /a/y"},
       {"/a/x", "/a/y"},
       {"/a/w", "/ab/z", "/b"}},
      {"narrowed around a resource whose old place another took",
       {"/"},
       {"/one"},
       {entry("one", "/one/"), entry("X", "/one/x")},
       {entry("one", "/one/"), entry("X", "/x"), entry("N", "/one/x")},
       {"N /one/x", "-X /one/x"},
       {"/one/x"},
       {"/one/y"}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    mirror(each.mirrored, each.before);
    ASSERT_EQ(apply(each.feed), 0);
    cache.setTrackedPaths(each.after);
    EXPECT_EQ(changes(), each.changes);
    for (const char* path : each.guarded) EXPECT_TRUE(refuses(path)) << path;
    for (const char* path : each.free) EXPECT_FALSE(refuses(path)) << path;
    EXPECT_EQ(acknowledgeAll(), 0);
    EXPECT_FALSE(refuses("/"));
  }
}

TEST_F(TrackingCacheTest, AResourceCanMoveIntoANarrowedSetFromTheCollectionAboveIt) {
  fresh().setTrackedPaths({"/one"});
  refreshAfresh({"/one"}, {entry("one", "/one/"), entry("A", "/one/a/"), entry("B", "/one/a/b/")});
  EXPECT_EQ(acknowledgeAfresh(), 0);
  fresh().setTrackedPaths({"/one/a/b"});

  // A was the collection above B and now lies inside it. That must not pass for a collection moved
  // into itself: /one/a is only the way down to the tracked path now, and A comes into view as a
  // new resource.
  EXPECT_THAT(refreshAfresh({"/one/a/b"}, {entry("B", "/one/a/b/"), entry("A", "/one/a/b/a/")}),
              ElementsAre("A /one/a/b/a/"));
  EXPECT_EQ(Value(fresh().infoForResourceAtPath("/one/a/b/a/"))[kQVGuid], Value("A"));
  EXPECT_TRUE(fresh().unacknowledgedChangesFoundForResourceAtPath("/one/a/b/a/x"));
  EXPECT_EQ(fresh().applyChanges({entry("A", "/one/a/b/a/", 1, 2)}, true, false), 0);
  EXPECT_EQ(acknowledgeAfresh(), 0);
  EXPECT_FALSE(fresh().unacknowledgedChangesFoundForResourceAtPath("/one/a/b/a/x"));
}

TEST_F(TrackingCacheTest, ASecondChangeOfTheSetReportsNothingOutsideIt) {
  fresh().setTrackedPaths({"/"});
  refreshAfresh({"/"}, {entry("one", "/one/"), entry("two", "/two/"), entry("g", "/one/b/")});
  EXPECT_EQ(acknowledgeAfresh(), 0);
  EXPECT_THAT(refreshAfresh({"/"}, {entry("one", "/one/"), entry("two", "/two/"), entry("g", "/two/c/")}),
              ElementsAre("g /two/c/"));

  // g is kept, but its old place /one/b falls outside the set and is forgotten for good. Were it
  // remembered, tracking /one again below would report a removal of g from there.
  fresh().setTrackedPaths({"/two"});
  EXPECT_THAT(changes(), ElementsAre("g /two/c/"));
  fresh().setTrackedPaths({"/one/a"});
  EXPECT_THAT(changes(), IsEmpty());
  fresh().setTrackedPaths({"/one"});
  EXPECT_THAT(changes(), IsEmpty());
  EXPECT_FALSE(fresh().unacknowledgedChangesFoundForResourceAtPath("/one/b/x"));
}

TEST_F(TrackingCacheTest, TheWayDownToAnEarlierSetGoesWithIt) {
  fresh().setTrackedPaths({"/one"});
  refreshAfresh({"/one"}, {entry("one", "/one/"), entry("A", "/one/a/"), entry("x", "/one/x")});
  fresh().setTrackedPaths({"/one/a"});
  // /one was kept as the way down to /one/a. With neither tracked it has to go too, along with the
  // records that were never acknowledged.
  fresh().setTrackedPaths({"/two"});
  for (const char* path : {"/one/", "/one/a/", "/one/x"}) EXPECT_FALSE(fresh().infoForResourceAtPath(path)) << path;
  EXPECT_THAT(changes(), IsEmpty());
}

TEST_F(TrackingCacheTest, ANarrowedSetIsToldOfAResourceThatLeftItWithAnAncestor) {
  // In the first case A itself moves and P stays; in the second P moves and takes A along, so that
  // A has no move of its own. Both times A leaves /one/p/a, and one removal for A covers X under
  // it.
  const struct {
    const char* name;
    const char* a;
    const char* p;
  } cases[] = {
      {"the resource moved", "/two/a/", "/one/p/"},
      {"an ancestor moved", "/two/p/a/", "/two/p/"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    fresh().removeHistoryForResourcesAtPaths(Set{"/"});
    fresh().setTrackedPaths({"/"});
    const std::string x = concat(each.a, "x");
    refreshAfresh({"/"}, {entry("one", "/one/"), entry("two", "/two/"), entry("P", "/one/p/"), entry("A", "/one/p/a/"),
                          entry("X", "/one/p/a/x")});
    EXPECT_EQ(acknowledgeAfresh(), 0);
    refreshAfresh(
        {"/"}, {entry("one", "/one/"), entry("two", "/two/"), entry("P", each.p), entry("A", each.a), entry("X", x)});
    fresh().setTrackedPaths({"/one/p/a"});

    EXPECT_THAT(changes(), ElementsAre("-A /one/p/a/"));
    EXPECT_TRUE(fresh().unacknowledgedChangesFoundForResourceAtPath("/one/p/a/x"));
    EXPECT_EQ(acknowledgeAfresh(), 0);
    EXPECT_THAT(changes(), IsEmpty());
    EXPECT_FALSE(fresh().unacknowledgedChangesFoundForResourceAtPath("/one/p/a/x"));
  }
}

TEST_F(TrackingCacheTest, DeletesByGUIDAnyResourceButTheRoot) {
  mirror({entry("R", "/"), entry("A", "/a/"), entry("F", "/a/f")});
  cache.deleteResourceWithGUID("R");
  EXPECT_EQ(guidAt("/a/f"), Value("F"));
  // F goes with the collection that holds it, and the deletion leaves no record.
  cache.deleteResourceWithGUID("A");
  EXPECT_TRUE(guidAt("/a/f").isNone());
  EXPECT_EQ(guidAt("/"), Value("R"));
  EXPECT_THAT(changes(), IsEmpty());
}

TEST_F(TrackingCacheTest, ServesItsSelfCheck) {
  EXPECT_EQ(QVTrackingCacheRunUnitTest(), 0);

  cache.populateCache();
  Dictionary removed;
  cache.deleteResourcesWithGUIDsNotInSet({"1", "2", "3", "4"}, removed);
  EXPECT_THAT(removed.keys(), ElementsAre("/Web/Sites/baz.html"));
  EXPECT_EQ(guidAt("/Web/Sites/foo.html"), Value("3"));
  EXPECT_TRUE(guidAt("/Web/Sites/baz.html").isNone());

  // The version enters the hashed text as an unsigned 64-bit number, so -1 reads as 2^64 - 1.
  EXPECT_EQ(QVTrackingCache::contentChangedReceiptWithGUID("g", -1), sha1Hash("ContentChangedg18446744073709551615"));
}

}  // namespace
}  // namespace orvane::test
