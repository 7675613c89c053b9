#include "src/TrackingCache/TrackingStore.h"

#include <algorithm>
#include <iterator>

#include <OrvaneKit/Support/CollectionAdditions.h>

#include "platform/Path.h"
#include "src/TrackingCache/TrackingPaths.h"

namespace orvane {
namespace {

/// What lies at and under `path`, which no path of `kept` covers, split by whether it leads to one of them.
struct Untracked {
  std::vector<QVTrackingResource*> ways;  ///< The collections above a path of `kept`, none of them a proxy.
  std::vector<std::string> rest;          ///< The tops of what leads to none, once the ways are taken away.
};

Untracked untrackedAt(QVTrackingCollection& root, const std::string& path, const Set& kept) {
  Untracked untracked;
  QVTrackingResource* top = root.resourceWithPath(path);
  if (!top) return untracked;
  for (std::vector<std::pair<QVTrackingResource*, std::string>> pending{{top, path}}; !pending.empty();) {
    QVTrackingResource* const resource = pending.back().first;
    const std::string at = std::move(pending.back().second);
    pending.pop_back();
    if (isWithinAny(at, kept)) continue;
    const auto isAbove = [&at](const std::string& each) { return isWithin(each, at); };
    if (!resource->isCollection() || resource->isProxy() || std::ranges::none_of(kept, isAbove)) {
      untracked.rest.push_back(at);
      continue;
    }
    untracked.ways.push_back(resource);
    for (const auto& [name, child] : resource->asCollection()->resources()) {
      pending.emplace_back(child.get(), appendingPathComponent(at, name));
    }
  }
  return untracked;
}

}  // namespace

void TrackingStore::setTrackedPaths(Set paths) {
  Set dropped;
  for (const std::string& path : changesFromSet(paths, trackedPaths).removedObjects) {
    if (!isWithinAny(path, paths)) dropped.insert(path);
  }
  for (const std::string& path : dropped) {
    const Untracked untracked = untrackedAt(*root, path, paths);
    // Seen from the paths that stay tracked, a resource that has moved here is gone. Recording that may take away a
    // proxy that is among the rest, so each is looked for again.
    for (const std::string& at : untracked.rest) {
      QVTrackingResource* resource = root->resourceWithPath(at);
      if (resource && !resource->parent()) {
        forget(*resource);
      } else if (resource) {
        resource->markIncomplete();
        removals.addOriginsOf(*resource->detach());
      }
    }
    // A collection above a tracked path stays as its way there, but its own change would never be reported again.
    for (QVTrackingResource* way : untracked.ways) {
      removals.addProxiesOf(*way);
      way->acknowledgeChangeReceipt(way->changeReceipt());
    }
  }
  for (const std::string& path : dropped) removals.eraseWithin(path, paths);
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
