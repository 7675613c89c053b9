// A model disk changes at random, and so does the set of paths tracked on it. Every step goes through new store
// objects, as separate processes would. Under the tracked paths the mirror must follow the disk, and so must an
// application that hears of nothing but the change records; a change of the set must keep all that both sets track and
// leave nothing elsewhere but the way down to the new paths.
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "platform/Path.h"
#include "platform/Text.h"
#include "src/TrackingCache/TrackingArchive.h"
#include "src/TrackingCache/TrackingPaths.h"
#include "tests/TrackingCache/TruthEntries.h"
#include "tests/harness/Sanitizers.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

/// What is known at each path: the GUID and the versions of the resource there.
using Places = std::map<std::string, std::string>;

std::string placeOf(std::string_view guid, std::int64_t contentVersion, std::int64_t propertiesVersion) {
  return concat(guid, ' ', contentVersion, ' ', propertiesVersion);
}

Places within(Places places, const Set& tracked) {
  std::erase_if(places, [&](const auto& each) { return !isWithinAny(each.first, tracked); });
  return places;
}

/// The collection that holds what is at `path`, with its trailing "/".
std::string parentOf(std::string_view path) { return appendingPathComponent(removingLastPathComponent(path), ""); }

struct Resource {
  std::string parent;  // A GUID, or else the path of a collection that is not in view: "/" for the disk's root.
  std::string name;
  bool isCollection = true;
  std::int64_t contentVersion = 0;
  std::int64_t propertiesVersion = 0;
  friend bool operator==(const Resource&, const Resource&) = default;
};

bool isPath(const std::string& parent) { return parent.starts_with('/'); }

std::string textOf(const Set& paths) { return concat('{', join(paths, ", "), '}'); }

/// Resources by GUID.
class Disk {
 public:
  std::map<std::string, Resource> resources;

  /// Empty when the way up is broken or leads round in a circle.
  std::string path(const std::string& guid) const {
    std::vector<const Resource*> line;
    for (std::string each = guid; !isPath(each); each = line.back()->parent) {
      const auto found = resources.find(each);
      if (found == resources.end() || line.size() > resources.size()) return "";
      line.push_back(&found->second);
    }
    std::string path = line.back()->parent;
    for (; !line.empty(); line.pop_back()) append(path, line.back()->name, line.back()->isCollection ? "/" : "");
    return path;
  }

  bool isWithin(std::string guid, const std::string& top) const {
    for (std::size_t steps = 0; guid != top && resources.contains(guid) && steps <= resources.size(); ++steps) {
      guid = resources.at(guid).parent;
    }
    return guid == top;
  }

  /// Removes `top` and what lies under it.
  void remove(const std::string& top) {
    if (!resources.contains(top)) return;
    const Disk before = *this;
    std::erase_if(resources, [&](const auto& each) { return before.isWithin(each.first, top); });
  }

  /// A resource whose way up is broken is put at "?" and its GUID.
  Places places() const {
    Places places;
    for (const auto& [guid, resource] : resources) {
      const std::string at = path(guid);
      places[at.empty() ? "? " + guid : at] = placeOf(guid, resource.contentVersion, resource.propertiesVersion);
    }
    return places;
  }
};

class ChangingDisk : public Disk {
 public:
  explicit ChangingDisk(unsigned seed) : _random(seed) { resources = {{"one", {"/", "one"}}, {"two", {"/", "two"}}}; }

  std::size_t below(std::size_t limit) { return _random() % limit; }

  /// Creations, version changes, removals, and moves and exchanges anywhere: into and out of what `tracked` covers, and
  /// of a collection above a tracked path into what lies under it there.
  void change(const Set& tracked) {
    const std::string guid = any();
    const std::string other = any();
    Resource& resource = resources.at(guid);
    const std::string name(1, static_cast<char>('a' + below(4)));  // Few names, so that places are fought over.
    const bool isMovable = !isPath(resource.parent);
    const std::size_t kind = below(12);
    if (kind < 4) {
      if (isFree(guid, name)) resources[concat('g', ++_created)] = {guid, name, below(3) > 0};
    } else if (kind < 5) {
      ++(resource.isCollection || below(2) ? resource.propertiesVersion : resource.contentVersion);
    } else if (isMovable && kind < 6) {
      remove(guid);
    } else if (isMovable && kind < 10) {
      const std::string parent = kind < 7 ? resource.parent : other;
      if (!isFree(parent, name) || isWithin(parent, guid)) return;
      resource.parent = parent;
      resource.name = name;
    } else if (isMovable && kind < 11 && !isPath(resources.at(other).parent)) {
      exchange(guid, other, name);
    } else if (kind == 11) {
      const std::vector<std::string> ways = waysTo(tracked);
      if (!ways.empty()) moveInto(ways[below(ways.size())], tracked, name);
    }
  }

  /// What the server lists at `top`: the resource there and all under it, in any order.
  Array feed(const std::string& top) {
    Array entries;
    for (const auto& [guid, resource] : resources) {
      const std::string at = path(guid);
      if (!orvane::isWithin(at, top)) continue;
      entries.emplace_back(entry(guid, at, resource.contentVersion, resource.propertiesVersion));
      std::swap(entries.back(), entries[below(entries.size())]);
    }
    return entries;
  }

 private:
  std::string any() { return std::next(resources.begin(), below(resources.size()))->first; }

  /// The collections that can move and lie above a path of `tracked`.
  std::vector<std::string> waysTo(const Set& tracked) const {
    std::vector<std::string> ways;
    for (const auto& [guid, resource] : resources) {
      const std::string at(removingTrailingSlashes(path(guid)));
      const auto isBelow = [&](const std::string& each) { return each != at && orvane::isWithin(each, at); };
      if (!isPath(resource.parent) && !isWithinAny(at, tracked) && std::ranges::any_of(tracked, isBelow)) {
        ways.push_back(guid);
      }
    }
    return ways;
  }

  /// Moves `outer` into a collection under it that `tracked` covers, which stays where it is: a new collection takes
  /// the place of `outer`, with all that was in it.
  void moveInto(const std::string& outer, const Set& tracked, const std::string& name) {
    std::vector<std::string> inner;
    for (const auto& [guid, resource] : resources) {
      if (isWithin(guid, outer) && isWithinAny(path(guid), tracked) && isFree(guid, name)) inner.push_back(guid);
    }
    if (inner.empty()) return;
    const std::string stand = concat('g', ++_created);
    resources[stand] = {resources.at(outer).parent, resources.at(outer).name};
    for (auto& [guid, resource] : resources) {
      if (resource.parent == outer) resource.parent = stand;
    }
    resources.at(outer).parent = inner[below(inner.size())];
    resources.at(outer).name = name;
  }

  bool isFree(const std::string& parent, const std::string& name) const {
    const auto isThere = [&](const auto& each) { return each.second.parent == parent && each.second.name == name; };
    return resources.at(parent).isCollection && std::ranges::none_of(resources, isThere);
  }

  /// Swaps two places. A descendant takes the place of its ancestor, which moves into it.
  void exchange(std::string outer, std::string inner, const std::string& name) {
    if (isWithin(outer, inner)) std::swap(outer, inner);
    Resource& first = resources.at(outer);
    Resource& second = resources.at(inner);
    if (!isWithin(inner, outer)) {
      std::swap(first.parent, second.parent);
      std::swap(first.name, second.name);
    } else if (outer != inner && isFree(inner, name)) {
      second.parent = std::exchange(first.parent, inner);
      second.name = std::exchange(first.name, name);
    }
  }

  std::mt19937 _random;
  int _created = 0;
};

bool isRemoval(const Value& change) { return change[kQVResourceRemoved].boolValue(); }

/// What an application knows that hears of nothing but the change records. It takes each record once, as it comes, and
/// acknowledges removals before it next refreshes: a resource that came back before that would be told of as a new
/// one, and whether what lay under it came back with it would be for no record to tell.
class Application : public Disk {
 public:
  /// The store lists the records of the resources that are there before those of removed ones.
  void follow(const Array& changes, const Set& tracked) {
    for (const Value& change : changes) {
      if (!_followed.insert(change[kQVChangeReceipt].asString()).second) continue;
      const std::string& guid = change[kQVGuid].asString();
      if (isRemoval(change)) {
        remove(guid);
        continue;
      }
      // A parent that is not tracked is known by its place alone.
      const std::string& location = change[kQVLocation].asString();
      const std::string parent = parentOf(location);
      const std::string* parentGuid = change[kQVParentGuid].ifString();
      resources[guid] = {parent == "/" || !isWithinAny(parent, tracked) ? parent
                         : parentGuid                                   ? *parentGuid
                                                                        : "?",
                         std::string(lastPathComponent(location)), change[kQVIsCollection].asBool(),
                         change[kQVContentVersion].integerValue(), change[kQVPropertiesVersion].asInteger()};
      // What was known by this place alone now lies in this resource.
      for (auto& [each, resource] : resources) {
        if (resource.parent == location) resource.parent = guid;
      }
    }
  }

  /// Forgets what `tracked` does not cover.
  void narrowTo(const Set& tracked) {
    std::map<std::string, std::string> paths;
    for (const auto& [guid, resource] : resources) paths[guid] = path(guid);
    std::erase_if(resources, [&](const auto& each) { return !isWithinAny(paths[each.first], tracked); });
    for (auto& [guid, resource] : resources) {
      if (!isPath(resource.parent) && !resources.contains(resource.parent)) resource.parent = parentOf(paths[guid]);
    }
  }

 private:
  std::set<std::string> _followed;
};

/// The shapes of sets that a caller may give, and the tracked paths that they stand for: nested, overlapping and
/// disjoint, with the root, the two top folders, folders two and three levels down, and none.
struct TrackedSet {
  Set given, tracked;
};
const TrackedSet kSets[] = {
    {{"/"}, {"/"}},
    {{"/one", "/two"}, {"/one", "/two"}},
    {{"/one"}, {"/one"}},
    {{"two/"}, {"/two"}},
    {{"/one/a"}, {"/one/a"}},
    {{"/one/a/b"}, {"/one/a/b"}},
    {{"/one/a/b", "/two"}, {"/one/a/b", "/two"}},
    {{"/one", "/two/b"}, {"/one", "/two/b"}},
    {{"/two/b/a", "/one"}, {"/one", "/two/b/a"}},
    {{"/one/a/b", "/two/c"}, {"/one/a/b", "/two/c"}},
    {{"/one//a/", "/one/a/b", ""}, {"/one/a"}},
    {{"/two", "/", "/two/a"}, {"/"}},
    {{}, {}},
};

/// Describes a node by all that it holds but its links in its chain of proxies. A previous place that `tracked` does
/// not cover counts as none.
std::string describe(const QVTrackingResource& node, const Set& tracked) {
  Dictionary form = node.dictionaryDescription();
  form.erase("proxy");
  form.erase("proxiedResource");
  if (!node.previousPath().empty() && !isWithinAny(node.previousPath(), tracked)) form.set("previousPath", "(null)");
  return Value(std::move(form)).description();
}

using Records = std::map<std::pair<std::string, std::string>, std::string>;  // Receipts by previous path and GUID.

Records recordsOf(const TrackingStore& store) {
  Records records;
  for (const QVTrackingResource* removed : store.removals.resources()) {
    records[{removed->previousPath(), removed->guid()}] = removed->changeReceipt();
  }
  return records;
}

/// Outside `tracked` the store holds collections on the way down to a tracked path, made as a store that had just
/// begun to track them would make them, and nothing else.
void expectNothingOutside(const TrackingStore& store, const Set& tracked) {
  const auto wayForm = [](const QVTrackingResource& node) {
    Dictionary form = node.dictionaryDescription();
    form.erase("modificationDate");
    form.erase(kQVContentVersion);  // That of a collection above an incomplete mirror is unknown.
    return form;
  };
  for (const QVTrackingResource* node : subtreeOf(std::as_const(*store.root))) {
    const std::string path = node->path();
    if (isWithinAny(path, tracked)) {
      const std::string& previous = node->previousPath();
      EXPECT_TRUE(previous.empty() || isWithinAny(previous, tracked)) << path << " came from " << previous;
      continue;
    }
    const std::string_view top = removingTrailingSlashes(path);
    const auto isBelow = [&](const std::string& each) { return isWithin(each, top); };
    EXPECT_TRUE(!node->parent() || (node->isCollection() && std::ranges::any_of(tracked, isBelow))) << path;
    EXPECT_EQ(wayForm(*node), wayForm(QVTrackingCollection(node->name(), ""))) << path;
  }
  for (const auto& [place, receipt] : recordsOf(store)) EXPECT_TRUE(isWithinAny(place.first, tracked)) << place.first;
}

/// What both `before` and `after` track stays as it was, save that the proxy of a resource that is no longer tracked
/// becomes the record of its leaving. Only a resource that leaves gets a new record: where one of its proxies was, or
/// where it was before it, or a collection above it, moved. One that leaves while that place stays tracked, and that of
/// the collection above it then does not, must get a record there.
void expectKept(const TrackingStore& was, const TrackingStore& is, const Set& before, const Set& after) {
  const auto isKept = [&](const std::string& path) { return isWithinAny(path, before) && isWithinAny(path, after); };
  const auto resourceIn = [](const TrackingStore& store, const std::string& guid) {
    return store.root->resourceWithGUID(guid);
  };
  std::map<std::string, std::string> expected;
  std::set<std::pair<std::string, std::string>> left;
  std::map<const QVTrackingResource*, std::string> previousPaths{{was.root.get(), "/"}};
  std::map<std::string, std::string> moved;  // The place before a move, by GUID.
  for (const QVTrackingResource* node : subtreeOf(std::as_const(*was.root))) {
    const std::string path = node->path();
    if (node->parent() && !node->isProxy()) {
      const std::string& above = previousPaths.at(node->parent());
      const std::string& previous = previousPaths[node] =
          !node->previousPath().empty()
              ? node->previousPath()
              : concat(appendingPathComponent(above, node->name()), node->isCollection() ? "/" : "");
      if (previous != path) moved[node->guid()] = previous;
      if (previous != path && isKept(previous) && !isKept(above) && !isWithinAny(path, after)) {
        left.emplace(previous, node->guid());
      }
    }
    if (!isKept(path)) continue;
    const QVTrackingResource* resource = node->isProxy() ? resourceIn(was, node->guid()) : node;
    if (resource && isWithinAny(resource->path(), after)) {
      expected[path] = describe(*node, after);
    } else {
      left.emplace(path, node->guid());
    }
  }
  std::map<std::string, std::string> kept;
  for (const QVTrackingResource* node : subtreeOf(std::as_const(*is.root))) {
    if (isKept(node->path())) kept[node->path()] = describe(*node, after);
  }
  EXPECT_EQ(kept, expected);

  const Records old = recordsOf(was);
  const Records now = recordsOf(is);
  for (const auto& [place, receipt] : old) {
    if (!isKept(place.first)) continue;
    EXPECT_EQ(now.contains(place) ? now.at(place) : "", receipt) << place.first;
  }
  for (const auto& place : left) EXPECT_TRUE(now.contains(place)) << place.first << " " << place.second;
  for (const auto& [place, receipt] : now) {
    if (old.contains(place)) continue;
    const auto& [path, guid] = place;
    const QVTrackingResource* leaving = resourceIn(was, guid);
    EXPECT_TRUE(leaving && !isWithinAny(leaving->path(), after)) << path << " " << guid;
    EXPECT_TRUE(isKept(path) && (left.contains(place) || (moved.contains(guid) && moved.at(guid) == path))) << path;
  }
}

/// The paths and versions of the resources mirrored where `tracked` covers.
Places mirrorOf(const TrackingStore& store, const Set& tracked) {
  Places places;
  for (const QVTrackingResource* node : subtreeOf(std::as_const(*store.root))) {
    if (node->isProxy() || node->guid().empty()) continue;
    places[node->path()] = placeOf(node->guid(), node->contentVersion(), node->propertiesVersion());
  }
  return within(std::move(places), tracked);
}

class Model {
 public:
  /// On a memory file system, where available, the many writes take no time for syncing.
  explicit Model(unsigned seed)
      : _folder(isFolder("/dev/shm") ? "/dev/shm" : "/tmp"), _path(_folder.path("TrackingStore")), _disk(seed) {}

  void run(int steps) {
    fresh().setTrackedPaths(_tracked);
    for (int step = 0; step < steps && !testing::Test::HasFailure(); ++step) {
      SCOPED_TRACE(concat("step ", step, ", tracking ", textOf(_tracked)));
      for (std::size_t count = _disk.below(16); count > 0; --count) _disk.change(_tracked);
      // Now and then the set changes, sometimes twice before the next refresh.
      for (std::size_t changes = _disk.below(4); changes < 2; ++changes) track(kSets[_disk.below(std::size(kSets))]);
      refresh();
      if (_disk.below(4) == 0) acknowledge();
    }
  }

 private:
  /// A store object that has read nothing yet.
  QVTrackingCache fresh() const { return QVTrackingCache(_folder.path()); }

  TrackingStore stored() const { return unarchiveStore(Data(readFile(_path).value())); }

  void expectGuarded(const QVTrackingCache& cache, const Array& changes) const {
    for (const Value& change : changes) {
      EXPECT_TRUE(cache.unacknowledgedChangesFoundForResourceAtPath(change[kQVLocation].asString())) << change;
    }
  }

  void track(const TrackedSet& set) {
    SCOPED_TRACE(concat("then ", textOf(set.tracked)));
    const TrackingStore was = stored();
    fresh().setTrackedPaths(set.given);
    const Set before = std::exchange(_tracked, fresh().trackedPaths());
    ASSERT_EQ(_tracked, set.tracked);
    const TrackingStore is = stored();
    expectKept(was, is, before, _tracked);
    expectNothingOutside(is, _tracked);

    // A path that was tracked already has been listed as part of the one that covered it.
    std::map<std::string, Disk> listed;
    for (const std::string& path : _tracked) {
      for (const auto& [top, disk] : _listed) {
        if (isWithin(path, top)) listed.emplace(path, disk);
      }
    }
    _listed = std::move(listed);

    _application.narrowTo(_tracked);
    QVTrackingCache cache = fresh();
    _changes = cache.changesForTrackedPaths();
    expectGuarded(cache, _changes);
    _application.follow(_changes, _tracked);
    _setsSinceRefresh.push_back(_tracked);
    Places known = _refreshed.places();
    for (const Set& each : _setsSinceRefresh) known = within(std::move(known), each);
    EXPECT_EQ(within(_application.places(), _tracked), known) << testing::PrintToString(summaryOf(_changes));
  }

  /// A path under which nothing has changed since it was listed is answered "not modified"; one that is not there,
  /// "not found".
  void refresh() {
    acknowledgeRemovals();
    Set complete;
    Array entries;
    const Places places = _disk.places();
    for (const std::string& path : _tracked) {
      const bool isThere = path == "/" || places.contains(path) || places.contains(path + '/');
      const auto last = _listed.find(path);
      if (isThere && last != _listed.end() && within(places, {path}) == within(last->second.places(), {path})) continue;
      complete.insert(path);
      _listed.insert_or_assign(path, _disk);
      for (const Value& each : _disk.feed(path)) entries.push_back(each);
    }
    for (const Value& each : entries) _everyPath.insert(each[kQVLocation].asString());
    _refreshed = _disk;
    _setsSinceRefresh = {_tracked};

    QVTrackingCache cache = fresh();
    _changes = cache.refreshPaths(complete, entries);
    const TrackingStore is = stored();
    expectNothingOutside(is, _tracked);
    EXPECT_EQ(mirrorOf(is, _tracked), within(places, _tracked));
    expectGuarded(cache, _changes);
    _application.follow(_changes, _tracked);
    EXPECT_EQ(within(_application.places(), _tracked), within(places, _tracked))
        << testing::PrintToString(summaryOf(_changes));
  }

  void acknowledgeRemovals() {
    Array removals;
    std::ranges::copy_if(_changes, std::back_inserter(removals), isRemoval);
    if (removals.empty()) return;
    EXPECT_EQ(fresh().acknowledgeChangeReceiptSet(receiptsOf(removals)), 0);
    EXPECT_THAT(stored().removals.resources(), testing::IsEmpty());
    std::erase_if(_changes, isRemoval);
  }

  /// Once every record is acknowledged, no write under the tracked paths is refused.
  void acknowledge() {
    EXPECT_EQ(fresh().acknowledgeChangeReceiptSet(receiptsOf(_changes)), 0);
    QVTrackingCache cache = fresh();
    _changes = cache.changesForTrackedPaths();
    EXPECT_THAT(_changes, testing::IsEmpty());
    for (const std::string& path : _everyPath) {
      if (!isWithinAny(path, _tracked)) continue;
      EXPECT_FALSE(cache.unacknowledgedChangesFoundForResourceAtPath(path)) << path;
    }
    for (const std::string& path : _tracked) EXPECT_FALSE(cache.unacknowledgedChangesFoundForResourceAtPath(path));
    expectNothingOutside(stored(), _tracked);
  }

  const TemporaryFolder _folder;
  const std::string _path;
  ChangingDisk _disk;
  Set _tracked = {"/one", "/two"};
  std::map<std::string, Disk> _listed;  // The disk as it was when each tracked path was last listed.
  Disk _refreshed;                      // As it was at the last refresh.
  std::vector<Set> _setsSinceRefresh;   // All that the mirror holds of it lies where each of these is tracked.
  Application _application;
  Array _changes;  // The records that the application was last given, which are all there are.
  Set _everyPath;
};

/// Each runs ten seeds of 60 steps, so that the hundred seeds, among which every fault so far shows, run side by side.
/// A sanitizer makes each step many times slower, and then two of each ten run.
class TrackingModelTest : public testing::TestWithParam<unsigned> {};

INSTANTIATE_TEST_SUITE_P(Seeds, TrackingModelTest, testing::Range(1u, 101u, 10u),
                         [](const auto& first) { return concat("From", first.param); });

TEST_P(TrackingModelTest, MirrorAndApplicationFollowTheDisk) {
  const unsigned count = kUnderAddressSanitizer || kUnderThreadSanitizer ? 2 : 10;
  for (unsigned seed = GetParam(); seed < GetParam() + count && !HasFailure(); ++seed) {
    SCOPED_TRACE(concat("seed ", seed));
    Model(seed).run(60);
  }
}

}  // namespace
}  // namespace orvane::test
