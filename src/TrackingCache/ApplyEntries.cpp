#include "src/TrackingCache/ApplyEntries.h"

#include <algorithm>

#include <OrvaneKit/TrackingCache/TrackingKeys.h>

#include "platform/Path.h"

namespace orvane {
namespace {

/// Every component of a location may cost a node, and no disk nests this deep.
constexpr std::size_t kDeepestLocation = 1024;

/// Parents first: a location then always leads through the collections that stay there, whatever has been moved or
/// swapped. Of the locations given for one resource, the last holds.
std::vector<const TruthEntry*> inOrderOfApplication(const std::vector<TruthEntry>& entries) {
  std::vector<const TruthEntry*> ordered;
  TextSet located(entries.size());
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    const bool isSuperseded = entry->location ? !located.insert(entry->guid).second : located.contains(entry->guid);
    if (!isSuperseded) ordered.push_back(&*entry);
  }
  std::ranges::reverse(ordered);
  std::ranges::stable_sort(ordered, {}, &TruthEntry::depth);
  return ordered;
}

class Applier {
 public:
  Applier(QVTrackingCollection& root, bool createChangeReceipts, std::size_t entryCount)
      : _root(root), _createChangeReceipts(createChangeReceipts), _byGuid(entryCount) {
    for (QVTrackingResource* resource : subtreeOf(root)) {
      if (!resource->isProxy() && !resource->guid().empty()) _byGuid.emplace(resource->guid(), resource);
    }
  }

  bool apply(const TruthEntry& entry) {
    if (entry.guid.empty() || (entry.location && entry.depth > kDeepestLocation)) return false;
    if (const auto known = _byGuid.find(entry.guid); known != _byGuid.end()) return applyTo(*known->second, entry);
    if (!entry.location) return false;

    QVTrackingResource& resource = resourceForNewGuid(entry);
    if (!applyTo(resource, entry)) {
      _replaced.erase(&resource);
      return false;
    }
    _byGuid.emplace(resource.guid(), &resource);
    return true;
  }

  void removeReplacedResources(RemovalRecords& removals) && {
    for (auto& [address, resource] : _replaced) removals.add(std::move(resource));
  }

 private:
  bool applyTo(QVTrackingResource& resource, const TruthEntry& entry) {
    return resource.applyChange(entry, _createChangeReceipts, _root, _replaced);
  }

  /// The root or a placeholder at the entry's location, or else a new node that waits among the replaced for its place.
  QVTrackingResource& resourceForNewGuid(const TruthEntry& entry) {
    if (entry.location == "/") {
      _byGuid.erase(_root.guid());
      return _root;
    }
    const Value& isCollection = entry[kQVIsCollection];
    QVTrackingResource* occupant = _root.resourceWithPath(*entry.location);
    if (occupant && occupant->guid().empty() && (isCollection.isNone() || isCollection.boolValue())) return *occupant;

    auto made = QVTrackingResource::create(lastPathComponent(*entry.location), entry.guid, isCollection.boolValue());
    QVTrackingResource& resource = *made;
    _replaced.emplace(&resource, std::move(made));
    return resource;
  }

  QVTrackingCollection& _root;
  const bool _createChangeReceipts;
  ReplacedResources _replaced;
  std::unordered_map<std::string_view, QVTrackingResource*> _byGuid;  // In the tree or not. The keys are the nodes'.
};

}  // namespace

bool applyEntries(const std::vector<TruthEntry>& entries, bool createChangeReceipts, const Set& completePaths,
                  QVTrackingCollection& root, RemovalRecords& removals) {
  Applier applier(root, createChangeReceipts, entries.size());
  bool isWhole = true;
  for (const TruthEntry* entry : inOrderOfApplication(entries)) isWhole = applier.apply(*entry) && isWhole;
  std::move(applier).removeReplacedResources(removals);

  TextSet seen(entries.size());
  for (const TruthEntry& entry : entries) seen.insert(entry.guid);
  for (const std::string& path : completePaths) {
    QVTrackingResource* top = root.resourceWithPath(path);
    if (!top) continue;
    if (isWhole) {
      deleteResourcesWithGUIDsNotInSet(*top, seen, removals);
    } else {
      top->markIncomplete();
    }
  }
  return isWhole;
}

}  // namespace orvane
