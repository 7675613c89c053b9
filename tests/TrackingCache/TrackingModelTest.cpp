// A model disk changes at random. The mirror must follow it, and so must an application that hears of nothing but the
// change records.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <random>

#include "platform/Text.h"
#include "tests/TrackingCache/TruthEntries.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

struct Resource {
  std::string parent;  // A GUID; empty for a tracked folder.
  std::string name;
  bool isCollection = true;
  std::int64_t contentVersion = 0;
  std::int64_t propertiesVersion = 0;
  friend bool operator==(const Resource&, const Resource&) = default;
};

/// Resources by GUID.
class Disk {
 public:
  std::map<std::string, Resource> resources;

  std::string path(const std::string& guid) const {
    const Resource& resource = resources.at(guid);
    return concat(resource.parent.empty() ? "/" : path(resource.parent), resource.name,
                  resource.isCollection ? "/" : "");
  }

  bool isWithin(std::string guid, const std::string& top) const {
    while (guid != top && resources.contains(guid)) guid = resources.at(guid).parent;
    return guid == top;
  }

  void remove(const std::string& top) {
    const Disk before = *this;
    std::erase_if(resources, [&](const auto& each) { return before.isWithin(each.first, top); });
  }

  /// What an application does with the records.
  void follow(const Array& changes) {
    for (const Value& change : changes) {
      const std::string& guid = change[kQVGuid].asString();
      if (change[kQVResourceRemoved].boolValue()) {
        remove(guid);
        continue;
      }
      const std::string& location = change[kQVLocation].asString();
      resources[guid] = {pathComponents(location).size() == 1 ? "" : change[kQVParentGuid].asString(),
                         std::string(lastPathComponent(location)), change[kQVIsCollection].asBool(),
                         change[kQVContentVersion].integerValue(), change[kQVPropertiesVersion].asInteger()};
    }
  }
};

class ChangingDisk : public Disk {
 public:
  explicit ChangingDisk(unsigned seed) : _random(seed) { resources = {{"one", {"", "one"}}, {"two", {"", "two"}}}; }

  std::size_t below(std::size_t limit) { return _random() % limit; }

  void change() {
    const std::string guid = any();
    const std::string other = any();
    Resource& resource = resources.at(guid);
    const std::string name(1, static_cast<char>('a' + below(4)));  // Few names, so that places are fought over.
    const bool isMovable = !resource.parent.empty();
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
    } else if (isMovable && !resources.at(other).parent.empty()) {
      exchange(guid, other, name);
    }
  }

  Array feed(const std::string& top) {
    Array entries;
    for (const auto& [guid, resource] : resources) {
      if (!isWithin(guid, top)) continue;
      entries.emplace_back(entry(guid, path(guid), resource.contentVersion, resource.propertiesVersion));
      std::swap(entries.back(), entries[below(entries.size())]);
    }
    return entries;
  }

 private:
  std::string any() { return std::next(resources.begin(), below(resources.size()))->first; }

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

void expectMirror(const QVTrackingCache& cache, const Disk& disk, const Set& everyPath) {
  std::map<std::string, std::string> expected;
  std::map<std::string, std::string> mirrored;
  const auto describe = [](const auto&... facts) { return concat(concat(facts, ' ')...); };
  for (const auto& [guid, resource] : disk.resources) {
    expected[disk.path(guid)] = describe(guid, resource.contentVersion, resource.propertiesVersion);
  }
  for (const std::string& path : everyPath) {
    const Value info = cache.infoForResourceAtPath(path);
    if (info.isNone()) continue;
    mirrored[info[kQVLocation].asString()] =
        describe(info[kQVGuid].asString(), info[kQVContentVersion].asInteger(), info[kQVPropertiesVersion].asInteger());
  }
  EXPECT_EQ(mirrored, expected);
}

void followRandomChanges(unsigned seed, int rounds) {
  const TemporaryFolder folder;
  QVTrackingCache caches[] = {QVTrackingCache(folder.path()), QVTrackingCache(folder.path())};
  caches[0].setTrackedPaths({"/one", "/two"});
  ChangingDisk disk(seed);
  Disk refreshed;
  Disk application;
  Set everyPath;
  bool isWhole = false;  // Whether the disk's root is tracked, which covers both folders.

  for (int round = 0; round < rounds && !testing::Test::HasFailure(); ++round) {
    SCOPED_TRACE(concat("seed ", seed, ", round ", round, isWhole ? ", whole disk" : ""));
    for (std::size_t count = disk.below(16); count > 0; --count) disk.change();
    // Widening to the root, or narrowing back to the folders, keeps all that both sets track.
    if (disk.below(6) == 0) {
      isWhole = !isWhole;
      caches[disk.below(2)].setTrackedPaths(isWhole ? Set{"/"} : Set{"/one", "/two"});
    }

    // A folder in which nothing has changed is answered "not modified".
    Set listed;
    Array entries;
    for (const std::string top : {"one", "two"}) {
      const auto within = [&](Disk part) {
        if (!isWhole) part.remove(top == "one" ? "two" : "one");
        return part.resources;
      };
      if (within(disk) == within(refreshed)) continue;
      listed.insert(isWhole ? "/" : '/' + top);
      for (const Value& each : disk.feed(top)) entries.push_back(each);
    }
    for (const Value& each : entries) everyPath.insert(each[kQVLocation].asString());
    refreshed = disk;

    QVTrackingCache& cache = caches[disk.below(2)];
    const Array changes = cache.refreshPaths(listed, entries);
    expectMirror(caches[disk.below(2)], disk, everyPath);
    for (const Value& change : changes) {
      EXPECT_TRUE(cache.unacknowledgedChangesFoundForResourceAtPath(change[kQVLocation].asString())) << change;
      EXPECT_NE(change[kQVResourceRemoved].boolValue(), disk.resources.contains(change[kQVGuid].asString())) << change;
    }
    Disk caughtUp = application;
    caughtUp.follow(changes);
    EXPECT_TRUE(caughtUp.resources == disk.resources) << testing::PrintToString(summaryOf(changes));

    if (disk.below(3) > 0) continue;
    application = caughtUp;
    EXPECT_EQ(cache.acknowledgeChangeReceiptSet(receiptsOf(changes)), 0);
    EXPECT_THAT(cache.changesForTrackedPaths(), testing::IsEmpty());
    for (const std::string& path : everyPath) EXPECT_FALSE(cache.unacknowledgedChangesFoundForResourceAtPath(path));
  }
}

TEST(TrackingModelTest, MirrorAndApplicationFollowTheDisk) { followRandomChanges(1, 80); }

}  // namespace
}  // namespace orvane::test
