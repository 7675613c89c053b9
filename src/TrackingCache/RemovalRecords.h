#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "src/TrackingCache/QVTrackingResource.h"

namespace orvane {

using TextSet = std::unordered_set<std::string_view>;

/// The resources that have disappeared, by previous path and GUID, until that is acknowledged.
class RemovalRecords {
 public:
  /// Records as removed the places where the application may know the detached `top`, and the resources under it that
  /// have moved, among those that `tracked` covers: the previous path of each (where it was detached, or else where it
  /// was before it moved) and the places of its proxies, which leave the tree. A record holds its resource without
  /// children, and there is one for each path and GUID.
  void add(std::unique_ptr<QVTrackingResource> top, const Set& tracked = {"/"});

  /// Whether a resource was removed at `path`, which is in standard form, or at a path above it.
  bool covers(std::string_view path) const;

  /// Erases the records at or under `path`, and answers whether there were any.
  bool eraseWithin(std::string_view path);

  /// Erases the records at the places that `tracked` does not cover.
  void eraseOutside(const Set& tracked);

  /// Erases the records whose receipts are in `receipts`, and those receipts.
  void acknowledge(TextSet& receipts);

  std::vector<const QVTrackingResource*> resources() const;

  /// The `form` of each resource, by path and then by GUID.
  Dictionary dictionary(const std::function<Value(const QVTrackingResource&)>& form) const;

 private:
  /// Takes the proxies of `resource` away, recording the places of those in the tree.
  void addProxiesOf(QVTrackingResource& resource);

  void insert(std::unique_ptr<QVTrackingResource> resource);

  std::map<std::string, std::map<std::string, std::unique_ptr<QVTrackingResource>>, std::less<>> _records;
};

/// Moves the resources at and under `top` whose GUID is not in `guids` to `removals`. A root and a placeholder stay,
/// and a proxy goes only with its resource.
void deleteResourcesWithGUIDsNotInSet(QVTrackingResource& top, const TextSet& guids, RemovalRecords& removals);

}  // namespace orvane
