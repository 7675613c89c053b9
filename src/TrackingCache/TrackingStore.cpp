#include "src/TrackingCache/TrackingStore.h"

#include <algorithm>
#include <iterator>

#include <OrvaneKit/Support/CollectionAdditions.h>

namespace orvane {

void TrackingStore::setTrackedPaths(Set paths) {
  const Set dropped = changesFromSet(paths, trackedPaths).removedObjects;
  for (const std::string& path : dropped) {
    // Seen from the paths that stay tracked, a resource that has moved here is gone.
    QVTrackingResource* resource = root->resourceWithPath(path);
    if (resource && resource->parent()) removals.addOriginsOf(*resource->detach());
  }
  for (const std::string& path : dropped) removeHistory(path);
  trackedPaths = std::move(paths);
}

bool TrackingStore::removeHistory(std::string_view path) {
  QVTrackingResource* resource = root->resourceWithPath(path);
  const bool isMirrored = resource != nullptr;
  if (isMirrored) forget(*resource);
  return removals.eraseWithin(path) || isMirrored;
}

void TrackingStore::forget(QVTrackingResource& resource) {
  for (QVTrackingResource* moved : movedResourcesOf(resource)) moved->_deleteProxy();
  if (resource.parent()) {
    resource.markIncomplete();
    resource.parent()->deleteResource(resource);
  } else {
    root = std::make_unique<QVTrackingCollection>();
  }
}

Array TrackingStore::changes() const {
  Array changes;
  for (const std::string& path : trackedPaths) {
    if (const QVTrackingResource* resource = root->resourceWithPath(path)) {
      std::ranges::move(resource->changesForResourceIncludingDescendents(true), std::back_inserter(changes));
    }
  }
  for (const QVTrackingResource* resource : removals.resources()) changes.emplace_back(resource->changeInfo());
  return changes;
}

bool TrackingStore::acknowledge(const Set& receipts) {
  TextSet unmatched(receipts.begin(), receipts.end(), receipts.size());
  // An acknowledgement destroys proxies, so it waits until the search is over.
  std::vector<QVTrackingResource*> matches;
  for (QVTrackingResource* resource : subtreeOf(*root)) {
    const std::string& receipt = resource->changeReceipt();
    if (!receipt.empty() && unmatched.erase(receipt) > 0) matches.push_back(resource);
  }
  for (QVTrackingResource* resource : matches) resource->acknowledgeChangeReceipt(resource->changeReceipt());
  removals.acknowledge(unmatched);
  return unmatched.empty();
}

void TrackingStore::indexChanges() {
  _aboveChanges.clear();
  for (const QVTrackingResource* resource : subtreeOf(*root)) {
    if (!resource->isUnacknowledged()) continue;
    const QVTrackingResource* above = resource->parent();
    while (above && _aboveChanges.insert(above).second) above = above->parent();
  }
}

bool TrackingStore::hasUnacknowledgedChanges(std::string_view path) const {
  const auto [nearest, isAtPath] = root->nearestResource(path);
  if (isAtPath && _aboveChanges.contains(nearest)) return true;
  for (const QVTrackingResource* resource = nearest; resource; resource = resource->parent()) {
    if (resource->isUnacknowledged()) return true;
  }
  return removals.covers(path);
}

}  // namespace orvane
