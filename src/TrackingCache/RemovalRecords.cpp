/*
 * Keeps resources that have left the tree in a map from previous path to GUID, until their change
 * receipts come back. What enters goes through insert(), which add() calls for the resource and
 * for each moved one under it, and addProxiesOf() for proxies. Lookups go by the path keys alone,
 * so acknowledge() also drops a path that has lost its last record.
 */
#include "src/TrackingCache/RemovalRecords.h"

#include "platform/Text.h"
#include "src/TrackingCache/QVTrackingCollection.h"
#include "src/TrackingCache/TrackingPaths.h"

namespace orvane {

void RemovalRecords::add(std::unique_ptr<QVTrackingResource> top, const Set& tracked) {
  // Relies on a moved resource coming before the collections above it, since insert() empties a
  // collection and would destroy what is still there.
  for (QVTrackingResource* resource : movedResourcesOf(*top)) {
    addProxiesOf(*resource);
    const std::string& previousPath = resource->previousPath();
    if (previousPath.empty() || !isWithinAny(previousPath, tracked)) continue;
    insert(resource == top.get() ? std::move(top) : resource->parent()->deleteResource(*resource));
  }
}

void RemovalRecords::addProxiesOf(QVTrackingResource& resource) {
  while (QVTrackingResource* proxy = resource.releaseProxy()) {
    // A proxy under a root gets a record; one inside a piece already cut off is deleted without.
    if (proxy->root()) {
      insert(proxy->detach());
    } else if (proxy->parent()) {
      proxy->parent()->deleteResource(*proxy);
    }
  }
}

void RemovalRecords::insert(std::unique_ptr<QVTrackingResource> resource) {
  if (QVTrackingCollection* collection = resource->asCollection()) collection->deleteAllResources();
  resource->setIsRemoved(true);
  std::unique_ptr<QVTrackingResource>& record = _records[resource->previousPath()][resource->guid()];
  // The first record for a path and GUID stays, and a later one is destroyed.
  if (!record) record = std::move(resource);
}

bool RemovalRecords::covers(std::string_view path) const {
  const std::string text = concat(path, '/');
  const std::string_view key = text;
  // For "/a/b" this tries "/a", "/a/", "/a/b" and "/a/b/", since a key may end in a slash.
  for (std::size_t slash = key.find('/', 1); slash != key.npos; slash = key.find('/', slash + 1)) {
    if (_records.contains(key.substr(0, slash)) || _records.contains(key.substr(0, slash + 1))) return true;
  }
  return false;
}

bool RemovalRecords::eraseWithin(std::string_view path) {
  const std::size_t size = _records.size();
  // Keys that start with `path` are adjacent but need not lie under it: for "/a", the key "/a-b"
  // sorts before "/a/c" and is stepped over.
  for (auto record = _records.lower_bound(path); record != _records.end() && record->first.starts_with(path);) {
    record = isWithin(record->first, path) ? _records.erase(record) : std::next(record);
  }
  return _records.size() < size;
}

void RemovalRecords::eraseOutside(const Set& tracked) {
  std::erase_if(_records, [&](const auto& records) { return !isWithinAny(records.first, tracked); });
}

void RemovalRecords::acknowledge(TextSet& receipts) {
  for (auto& [path, resources] : _records) {
    // A receipt is erased as it matches, so those left over matched no record.
    std::erase_if(resources, [&](const auto& record) { return receipts.erase(record.second->changeReceipt()) > 0; });
  }
  std::erase_if(_records, [](const auto& records) { return records.second.empty(); });
}

std::vector<const QVTrackingResource*> RemovalRecords::resources() const {
  std::vector<const QVTrackingResource*> all;
  for (const auto& [path, resources] : _records) {
    for (const auto& [guid, resource] : resources) all.push_back(resource.get());
  }
  return all;
}

Dictionary RemovalRecords::dictionary(const std::function<Value(const QVTrackingResource&)>& form) const {
  Dictionary byPath;
  for (const auto& [path, resources] : _records) {
    Dictionary byGuid;
    for (const auto& [guid, resource] : resources) byGuid.set(guid, form(*resource));
    byPath.set(path, std::move(byGuid));
  }
  return byPath;
}

void deleteResourcesWithGUIDsNotInSet(QVTrackingResource& top, const TextSet& guids, RemovalRecords& removals) {
  // Also tells the walk below where to go down, so a missing collection leaves in one piece with
  // all that is under it.
  const auto stays = [&](const QVTrackingResource& each) {
    return !each.parent() || each.isProxy() || each.guid().empty() || guids.contains(each.guid());
  };
  // All leave the tree before any is recorded, so that a proxy inside one of them gets no record of its own.
  std::vector<std::unique_ptr<QVTrackingResource>> missing;
  for (QVTrackingResource* resource : subtreeOf(top, stays)) {
    if (!stays(*resource)) missing.push_back(resource->detach());
  }
  for (std::unique_ptr<QVTrackingResource>& resource : missing) removals.add(std::move(resource));
}

}  // namespace orvane
