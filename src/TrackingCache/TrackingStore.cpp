#include "src/TrackingCache/TrackingStore.h"

#include <algorithm>
#include <iterator>

#include "platform/Path.h"
#include "platform/Text.h"
#include "src/TrackingCache/TrackingPaths.h"

namespace orvane {
namespace {

/// Takes out of the tree what no path of `tracked` covers, each piece on its own. A collection above one of those
/// paths, and the root, give way to a new placeholder, such as a feed places on the way down to a path, which takes
/// over what stays under them; the old collection goes too, without its children.
std::vector<std::unique_ptr<QVTrackingResource>> takeUntracked(std::unique_ptr<QVTrackingCollection>& root,
                                                               const Set& tracked) {
  struct Way {
    QVTrackingCollection* former;
    QVTrackingCollection* placeholder;
    std::string path;
  };
  std::vector<std::unique_ptr<QVTrackingResource>> untracked;
  if (tracked.contains("/")) return untracked;
  QVTrackingCollection* const formerRoot = root.get();
  untracked.push_back(std::exchange(root, std::make_unique<QVTrackingCollection>()));
  for (std::vector<Way> ways{{formerRoot, root.get(), "/"}}; !ways.empty();) {
    const Way way = ways.back();
    ways.pop_back();
    const QVTrackingCollection::Children& children = way.former->resources();
    for (auto next = children.begin(); next != children.end();) {
      QVTrackingResource& child = *(next++)->second;
      std::string path = appendingPathComponent(way.path, child.name());
      const auto isBelow = [&path](const std::string& each) { return isWithin(each, path); };
      std::unique_ptr<QVTrackingResource> taken = way.former->deleteResource(child);
      if (isWithinAny(path, tracked)) {
        way.placeholder->addResource(std::move(taken));
        continue;
      }
      if (child.isCollection() && !child.isProxy() && std::ranges::any_of(tracked, isBelow)) {
        QVTrackingResource* placeholder =
            way.placeholder->addResource(std::make_unique<QVTrackingCollection>(child.name(), ""));
        ways.push_back({child.asCollection(), placeholder->asCollection(), std::move(path)});
      }
      untracked.push_back(std::move(taken));
    }
  }
  return untracked;
}

/// Notes where each resource that leaves `tracked` was before a collection above it moved, when that place stays
/// tracked and the resource has not moved itself, so that the application is told it left there. What lies under a
/// place that stays tracked needs no note of its own.
void notePlacesLeftWithAnAncestor(QVTrackingCollection& root, const Set& tracked) {
  struct Place {
    QVTrackingResource* resource;
    std::string previousPath;
  };
  for (std::vector<Place> pending{{&root, "/"}}; !pending.empty();) {
    const auto [resource, previousPath] = std::move(pending.back());
    pending.pop_back();
    if (isWithinAny(previousPath, tracked)) {
      if (resource->previousPath().empty() && !isWithinAny(resource->path(), tracked)) {
        resource->notePreviousPath(previousPath);
      }
      continue;
    }
    if (!resource->isCollection()) continue;
    for (const auto& [name, child] : resource->asCollection()->resources()) {
      if (child->isProxy()) continue;
      const std::string& moved = child->previousPath();
      pending.push_back({child.get(), !moved.empty() ? moved
                                                     : concat(appendingPathComponent(previousPath, name),
                                                              child->isCollection() ? "/" : "")});
    }
  }
}

}  // namespace

void TrackingStore::setTrackedPaths(Set paths) {
  notePlacesLeftWithAnAncestor(*root, paths);
  for (std::unique_ptr<QVTrackingResource>& resource : takeUntracked(root, paths)) {
    removals.add(std::move(resource), paths);
  }
  // No resource is known to have come from a place that is no longer tracked, nor to have gone from it.
  if (!paths.contains("/")) {
    for (QVTrackingResource* resource : subtreeOf(*root)) {
      const std::string& previousPath = resource->previousPath();
      if (!previousPath.empty() && !isWithinAny(previousPath, paths)) resource->forgetPreviousPath();
    }
    removals.eraseOutside(paths);
  }
  // Under a new path only what the old ones covered has been mirrored.
  for (const std::string& path : paths) {
    QVTrackingResource* resource = isWithinAny(path, trackedPaths) ? nullptr : root->resourceWithPath(path);
    if (resource) resource->markIncomplete();
  }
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
