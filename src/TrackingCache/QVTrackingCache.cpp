#include <algorithm>

#include <OrvaneKit/Support/CollectionAdditions.h>
#include <OrvaneKit/TrackingCache/QVTrackingCache.h>

#include "platform/Path.h"
#include "platform/Text.h"
#include "src/TrackingCache/ApplyEntries.h"
#include "src/TrackingCache/TrackingPaths.h"
#include "src/TrackingCache/TrackingStoreFile.h"

namespace orvane {
namespace {

int statusFor(bool isSuccess) { return isSuccess ? 0 : -1; }

std::string versionReceipt(std::string_view change, std::string_view guid, std::int64_t version) {
  return sha1Hash(concat(change, guid, static_cast<std::uint64_t>(version)));
}

std::optional<Dictionary> infoAt(const TrackingStore& store, std::string_view path) {
  const QVTrackingResource* resource = store.root->resourceWithPath(_standardizePath(path));
  if (!resource || resource->isProxy() || resource->guid().empty()) return std::nullopt;
  return resource->info();
}

}  // namespace

QVTrackingCache::QVTrackingCache(std::string_view parentPath) { setParentPath(parentPath); }

std::string QVTrackingCache::parentPath() const { return _file.get()->parentPath(); }

void QVTrackingCache::setParentPath(std::string_view parentPath) {
  _file.set(std::make_shared<TrackingStoreFile>(expandingTilde(parentPath)));
}

Set QVTrackingCache::trackedPaths() const {
  return _file.get()->read([](const TrackingStore& store) { return store.trackedPaths; });
}

void QVTrackingCache::setTrackedPaths(const Set& paths) {
  _file.get()->update([&](TrackingStore& store) { store.setTrackedPaths(_standardizePaths(paths)); });
}

bool QVTrackingCache::isPathTracked(std::string_view path, bool includingDescendants) const {
  const std::string standard = _standardizePath(path);
  const auto isDescendant = [&](const std::string& tracked) { return isWithin(tracked, standard); };
  return _file.get()->read([&](const TrackingStore& store) {
    return isWithinAny(standard, store.trackedPaths) ||
           (includingDescendants && std::ranges::any_of(store.trackedPaths, isDescendant));
  });
}

int QVTrackingCache::applyChanges(const Array& entries, bool createChangeReceipts, bool deleteMissingResources) {
  const std::vector<TruthEntry> truth(entries.begin(), entries.end());
  const Set completePaths = deleteMissingResources ? Set{"/"} : Set();
  bool isWhole = false;
  _file.get()->update([&](TrackingStore& store) {
    isWhole = applyEntries(truth, createChangeReceipts, completePaths, *store.root, store.removals);
  });
  return statusFor(isWhole);
}

Array QVTrackingCache::refreshPaths(const Set& paths, const Array& entries) {
  return *refreshPaths(paths, entries, {});
}

std::optional<Array> QVTrackingCache::refreshPaths(const Set& paths, const Array& entries, const Dictionary& basis) {
  std::vector<TruthEntry> truth(entries.begin(), entries.end());
  std::optional<Array> changes;
  _file.get()->update([&](TrackingStore& store) {
    for (const auto& [path, before] : basis) {
      const std::optional<Dictionary> now = infoAt(store, path);
      if (before != (now ? Value(*now) : Value(Null()))) return;
    }
    // The tracked paths may have changed since the queries. A receipt outside them would never be handed out.
    std::erase_if(truth, [&](const TruthEntry& entry) {
      return entry.location && !isWithinAny(*entry.location, store.trackedPaths);
    });
    applyEntries(truth, true, _standardizePaths(paths), *store.root, store.removals);
    changes = store.changes();
  });
  return changes;
}

Array QVTrackingCache::changesForTrackedPaths() { return refreshPaths({}, {}); }

int QVTrackingCache::acknowledgeChangeReceiptSet(const Set& receipts) {
  bool areAllKnown = false;
  _file.get()->update([&](TrackingStore& store) { areAllKnown = store.acknowledge(receipts); });
  return statusFor(areAllKnown);
}

bool QVTrackingCache::unacknowledgedChangesFoundForResourceAtPath(std::string_view path) const {
  return _file.get()->read(
      [&](const TrackingStore& store) { return store.hasUnacknowledgedChanges(_standardizePath(path)); });
}

std::optional<Dictionary> QVTrackingCache::infoForResourceAtPath(std::string_view path) const {
  return _file.get()->read([&](const TrackingStore& store) { return infoAt(store, path); });
}

int QVTrackingCache::removeHistoryForResourcesAtPaths(const std::optional<Set>& paths) {
  bool areAllKnown = !paths || !paths->contains("");
  _file.get()->update([&](TrackingStore& store) {
    for (const std::string& path : paths ? _standardizePaths(*paths) : store.trackedPaths) {
      areAllKnown = store.removeHistory(path) && areAllKnown;
    }
  });
  return statusFor(areAllKnown);
}

void QVTrackingCache::deleteResourceWithGUID(std::string_view guid) {
  _file.get()->update([&](TrackingStore& store) {
    if (QVTrackingResource* resource = store.root->resourceWithGUID(guid)) store.forget(*resource);
  });
}

std::string QVTrackingCache::resourceAddedReceiptWithGUID(std::string_view guid, std::int64_t contentVersion) {
  return versionReceipt("ResourceAdded", guid, contentVersion);
}

std::string QVTrackingCache::contentChangedReceiptWithGUID(std::string_view guid, std::int64_t contentVersion) {
  return versionReceipt("ContentChanged", guid, contentVersion);
}

std::string QVTrackingCache::propertiesChangedReceiptWithGUID(std::string_view guid, std::int64_t propertiesVersion) {
  return versionReceipt("PropertiesChanged", guid, propertiesVersion);
}

std::string QVTrackingCache::parentChangedReceiptWithGUID(std::string_view guid, std::string_view parentGUID) {
  return sha1Hash(concat("ParentChanged", guid, parentGUID));
}

std::string QVTrackingCache::nameChangedReceiptWithGUID(std::string_view guid) {
  return sha1Hash(concat("NameChanged", guid));
}

std::string QVTrackingCache::resourceRemovedReceiptWithGUID(std::string_view guid) {
  return sha1Hash(concat("ResourceRemoved", guid));
}

}  // namespace orvane
