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
  /// Marks a detached resource removed and keeps it without its children, unless it is recorded at that path already.
  void add(std::unique_ptr<QVTrackingResource> resource);

  /// Records as removed the places from which resources have moved to the detached `top` or under it: the application
  /// may know them at no other, and so would not miss them along with `top`.
  void addOriginsOf(QVTrackingResource& top);

  /// Takes the proxies of `resource` away, recording as removed the places of those in the tree. Answers whether there
  /// was any such.
  bool addProxiesOf(QVTrackingResource& resource);

  /// Whether a resource was removed at `path`, which is in standard form, or at a path above it.
  bool covers(std::string_view path) const;

  /// Erases the records at or under `path`, save those at or under a path of `kept`. Answers whether it erased any.
  bool eraseWithin(std::string_view path, const Set& kept = {});

  /// Erases the records whose receipts are in `receipts`, and those receipts.
  void acknowledge(TextSet& receipts);

  std::vector<const QVTrackingResource*> resources() const;

  /// The `form` of each resource, by path and then by GUID.
  Dictionary dictionary(const std::function<Value(const QVTrackingResource&)>& form) const;

 private:
  void insert(std::unique_ptr<QVTrackingResource> resource);

  std::map<std::string, std::map<std::string, std::unique_ptr<QVTrackingResource>>, std::less<>> _records;
};

/// Moves the resources at and under `top` whose GUID is not in `guids` to `removals`. A root and a placeholder stay,
/// and a proxy goes only with its resource.
void deleteResourcesWithGUIDsNotInSet(QVTrackingResource& top, const TextSet& guids, RemovalRecords& removals);

}  // namespace orvane
