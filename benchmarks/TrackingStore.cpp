// How the tracking store scales. All files lie in one folder, which is the hard case.
#include <malloc.h>

#include <OrvaneKit/TrackingCache/QVTrackingCache.h>

#include "benchmarks/Benchmarks.h"
#include "benchmarks/Measurement.h"
#include "platform/Text.h"

namespace orvane::bench {
namespace {

constexpr char kTrackedPath[] = "/Documents";

std::string pathOfFile(std::size_t index) { return concat(kTrackedPath, "/file-", index, ".txt"); }

Dictionary truthEntry(std::string path, bool isCollection) {
  return {{kQVLocation, std::move(path)},  {kQVGuid, QVTrackingCache::_newGUID()},
          {kQVIsCollection, isCollection}, {kQVContentVersion, 1},
          {kQVPropertiesVersion, 1},       {kQVClientId, "another"}};
}

/// Both sizes pay for their memory. Otherwise the small store would find ready all that the large one has left behind.
double secondsWithFreshHeap(const std::function<void()>& work) {
  malloc_trim(0);
  return secondsFor(work);
}

/// A new store, and a feed for it. The steps answer their seconds, and must be taken in this order.
class Store {
 public:
  Store(const Site& site, std::size_t entryCount) : _folder(site.scratch.path()), _cache(_folder.path()) {
    _cache.setTrackedPaths({kTrackedPath});
    _feed.emplace_back(truthEntry(kTrackedPath, true));
    while (_feed.size() < entryCount) _feed.emplace_back(truthEntry(pathOfFile(_feed.size()), false));
  }

  double applyFeed() {
    Array changes;
    const double seconds = secondsWithFreshHeap([&] { changes = _cache.refreshPaths({kTrackedPath}, _feed); });
    for (const Value& change : changes) _receipts.insert(change[kQVChangeReceipt].asString());
    require(_receipts.size() == _feed.size() && isRefused(kTrackedPath), "The feed has not become changes");
    return seconds;
  }

  double acknowledge() {
    const double seconds = secondsWithFreshHeap(
        [&] { require(_cache.acknowledgeChangeReceiptSet(_receipts) == 0, "A receipt is unknown"); });
    require(!isRefused(kTrackedPath), "Changes are left after their acknowledgement");
    return seconds;
  }

  /// For one write, as the mean over writes all across the store.
  double guard() const {
    constexpr std::size_t kWriteCount = 5000;
    constexpr std::size_t kStride = 7919;
    const auto guardWrites = [&] {
      for (std::size_t index = 0; index < kWriteCount; ++index) {
        require(!isRefused(pathOfFile(index * kStride % _feed.size())), "The guard refuses a harmless write");
      }
    };
    return secondsFor(guardWrites) / kWriteCount;
  }

 private:
  /// What the storage session asks before a write.
  bool isRefused(std::string_view path) const {
    require(_cache.isPathTracked(path), "A path is not tracked");
    return _cache.unacknowledgedChangesFoundForResourceAtPath(path);
  }

  const test::TemporaryFolder _folder;
  QVTrackingCache _cache;
  Array _feed;
  Set _receipts;
};

void compareSizes(std::string work, const std::function<double(std::size_t entryCount)>& run) {
  compare({.work = std::move(work),
           .measured = std::bind_front(run, 100'000),
           .yardstickName = "10,000",
           .yardstick = std::bind_front(run, 10'000),
           .highestRatio = 15,
           .rounds = 5});
}

}  // namespace

void trackingStore(const Site& site) {
  compareSizes("Applying a feed of 100,000 entries", [&](std::size_t count) { return Store(site, count).applyFeed(); });
  compareSizes("Acknowledging 100,000 receipts", [&](std::size_t count) {
    Store store(site, count);
    store.applyFeed();
    return store.acknowledge();
  });

  Store large(site, 100'000), small(site, 1000);
  for (Store* store : {&large, &small}) {
    store->applyFeed();
    store->acknowledge();
  }
  compare({.work = "The guard on a store of 100,000 nodes",
           .measured = [&] { return large.guard(); },
           .yardstickName = "1,000 nodes",
           .yardstick = [&] { return small.guard(); },
           .highestRatio = 2});
}

}  // namespace orvane::bench
