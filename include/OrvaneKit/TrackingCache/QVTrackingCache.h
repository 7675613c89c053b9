#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/TrackingCache/TrackingKeys.h>
#include <OrvaneKit/platform/Guarded.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

class TrackingStoreFile;

/// The store behind change tracking: the tracked paths, a mirror of the resources under them, and the changes that the
/// application has not acknowledged yet. Paths are those of the online disk, without the owner's segment.
///
/// Any number of threads and processes may use one store. Each call waits for the store's lock and takes effect whole
/// or not at all. It throws `InternalInconsistencyException` when the store's file cannot be read or written, and
/// `InvalidArchiveException` when that is damaged; such a file is never overwritten. A store without a file is empty,
/// and the `const` methods leave it without one.
class ORVANE_EXPORT QVTrackingCache {
 public:
  /// `parentPath` is the store's folder, which the first write makes. A leading "~" is expanded.
  explicit QVTrackingCache(std::string_view parentPath);

  std::string parentPath() const;
  void setParentPath(std::string_view parentPath);

  /// Each begins with "/" and, save for "/" itself, does not end with one. None lies under another.
  Set trackedPaths() const;

  /// Drops the history of what no path of the new set covers, itself or through an ancestor, compared by whole
  /// components: also a removal recorded at a collection above a new path. What stays tracked keeps its resources,
  /// changes and the removals recorded there, save that a resource which leaves what is tracked is reported removed
  /// where its proxies were, and where it was before it or a collection above it moved, when that place stays tracked.
  /// Above a new path only placeholders stay, as the way down to it that a store which had just begun to track it would
  /// make: they hold no GUID, version or change.
  void setTrackedPaths(const Set& paths);

  /// Whether `path` is a tracked path or lies under one, or with `includingDescendants` has one under it.
  bool isPathTracked(std::string_view path, bool includingDescendants = false) const;

  /// Brings the mirror in line with truth entries, which may come in any order. Answers 0, or -1 when an entry had to
  /// be skipped: it has no GUID, or no location for an unknown GUID, or a location that cannot exist. The others are
  /// applied even then, but no missing resource is deleted.
  int applyChanges(const Array& entries, bool createChangeReceipts, bool deleteMissingResources);

  /// Applies the answers to a round of truth queries with receipts, and answers `changesForTrackedPaths`, in one step.
  ///
  /// `paths` are the tracked paths of which `entries` tell everything: those answered with a feed, even an empty one,
  /// and those that the server no longer has. Missing resources are deleted only there, so leave out a path that was
  /// answered "not modified". Entries for places that are not tracked, or no longer, are ignored.
  Array refreshPaths(const Set& paths, const Array& entries);

  /// The same, unless another refresh has come in between, whose answers may be the newer ones: then it applies nothing
  /// and answers none. `basis` maps each path to its `infoForResourceAtPath` from before the query, or else to `Null`.
  std::optional<Array> refreshPaths(const Set& paths, const Array& entries, const Dictionary& basis);

  /// The change records under the tracked paths, parents first, followed by those of removed resources.
  Array changesForTrackedPaths();

  /// Answers 0, or -1 when a receipt is unknown. The others are acknowledged even then.
  int acknowledgeChangeReceiptSet(const Set& receipts);

  /// Whether a write to `path` would overtake a change: to it or a collection above it, or to a resource below it.
  bool unacknowledgedChangesFoundForResourceAtPath(std::string_view path) const;

  /// The resource's "name", location, GUID, versions, properties and kind; none when no GUID is known at `path`.
  /// A collection has no content version while its mirror is incomplete, after a skipped entry or forgotten history.
  std::optional<Dictionary> infoForResourceAtPath(std::string_view path) const;

  /// Forgets the resources and changes at and under `paths`, by default the tracked ones. Answers 0, or -1 when there
  /// was nothing to forget for one of them.
  int removeHistoryForResourcesAtPaths(const std::optional<Set>& paths = std::nullopt);

  /// Forgets the resource, and what lies under it, without reporting a change. The GUID of the mirror's root, which
  /// tracking "/" can give it, matches nothing.
  void deleteResourceWithGUID(std::string_view guid);

  /// Receipts that depend on nothing but the change. Those that the store hands out are random instead.
  static std::string resourceAddedReceiptWithGUID(std::string_view guid, std::int64_t contentVersion);
  static std::string contentChangedReceiptWithGUID(std::string_view guid, std::int64_t contentVersion);
  static std::string propertiesChangedReceiptWithGUID(std::string_view guid, std::int64_t propertiesVersion);
  static std::string parentChangedReceiptWithGUID(std::string_view guid, std::string_view parentGUID);
  static std::string nameChangedReceiptWithGUID(std::string_view guid);
  static std::string resourceRemovedReceiptWithGUID(std::string_view guid);

  /// For self-checks: replaces the mirror with a small sample.
  void populateCache();

  /// For self-checks: deletes the resources whose GUID is not in `guids`. Their change records go to `removalDict`, by
  /// path and then by GUID, instead of into the store.
  void deleteResourcesWithGUIDsNotInSet(const Set& guids, Dictionary& removalDict);

  static std::string _newGUID();

 private:
  Guarded<std::shared_ptr<TrackingStoreFile>> _file;
};

/// A self-check on a store in a temporary folder. It answers 0 when its changes applied, and stops the process when
/// paths are not tracked as they should be.
ORVANE_EXPORT int QVTrackingCacheRunUnitTest();

}  // namespace orvane
