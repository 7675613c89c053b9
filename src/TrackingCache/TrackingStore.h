#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "src/TrackingCache/QVTrackingCollection.h"
#include "src/TrackingCache/RemovalRecords.h"

namespace orvane {

/// What a tracking store holds, decoded. The paths given to it are in standard form.
class TrackingStore {
 public:
  Set trackedPaths;
  RemovalRecords removals;
  std::unique_ptr<QVTrackingCollection> root = std::make_unique<QVTrackingCollection>();

  /// Forgets what no path of `paths` covers, itself or through an ancestor. What both sets cover stays as it was, save
  /// that a resource which leaves is recorded as removed where its proxies are, and where it was before it or a
  /// collection above it moved, when that stays tracked. Above a new path only placeholders stay, as the way down to
  /// it.
  void setTrackedPaths(Set paths);

  /// Answers whether there was anything to forget.
  bool removeHistory(std::string_view path);

  /// Destroys `resource` with all that lies under it and all their proxies. The root is replaced by an empty one.
  void forget(QVTrackingResource& resource);

  Array changes() const;

  /// Answers whether every receipt was found.
  bool acknowledge(const Set& receipts);

  /// Must follow any change to the tree before `hasUnacknowledgedChanges` is asked, which therefore searches nothing.
  void indexChanges();
  bool hasUnacknowledgedChanges(std::string_view path) const;

 private:
  std::unordered_set<const QVTrackingResource*> _aboveChanges;
};

}  // namespace orvane
