#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/TrackingCache/QVTrackingResource.h"

namespace orvane {

/// A node that owns others. One without a GUID is a placeholder: the feed has named only what lies under it.
class QVTrackingCollection final : public QVTrackingResource {
 public:
  using Children = std::map<std::string, std::unique_ptr<QVTrackingResource>, std::less<>>;

  static constexpr char kClassName[] = "QVTrackingCollection";
  static constexpr char kChildrenKey[] = "children";

  using QVTrackingResource::QVTrackingResource;

  /// A root.
  QVTrackingCollection() : QVTrackingResource("", "") {}
  ~QVTrackingCollection() override { deleteAllResources(); }

  bool isCollection() const override { return true; }
  const Children& resources() const { return _children; }

  /// Answers the new child; null, after destroying `resource`, when its name is taken.
  QVTrackingResource* addResource(std::unique_ptr<QVTrackingResource> resource);

  /// Hands `child` to the caller.
  std::unique_ptr<QVTrackingResource> deleteResource(QVTrackingResource& child);
  void deleteAllResources();

  /// Each answers null when there is no such node.
  QVTrackingResource* resourceWithName(std::string_view name) const;
  QVTrackingResource* resourceWithPath(std::string_view path);

  /// These search all that lies under the collection, passing over proxies; the collection itself is not compared.
  QVTrackingResource* resourceWithGUID(std::string_view guid);
  QVTrackingResource* resourceWithChangeReceipt(std::string_view receipt);

  /// The node at `path`, or else the last one on the way there.
  struct Nearest {
    QVTrackingResource* resource;
    bool isAtPath;
  };
  Nearest nearestResource(std::string_view path);

  void encodeWithCoder(KeyedCoder& coder, const ArchiveIndexes& indexes) const override;

 private:
  Children _children;
};

/// `top` and all that lies under it, depth first and by name. What is under a node is left out unless `enters` it.
template <typename Resource, typename Predicate>
std::vector<Resource*> subtreeOf(Resource& top, Predicate enters) {
  std::vector<Resource*> subtree;
  for (std::vector<Resource*> pending{&top}; !pending.empty();) {
    Resource* resource = subtree.emplace_back(pending.back());
    pending.pop_back();
    if (!resource->isCollection() || !enters(*resource)) continue;
    const QVTrackingCollection::Children& children = resource->asCollection()->resources();
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(child->second.get());
  }
  return subtree;
}

std::vector<QVTrackingResource*> subtreeOf(QVTrackingResource& top);
std::vector<const QVTrackingResource*> subtreeOf(const QVTrackingResource& top);

/// The resources at and under `top` that have moved, children first. Taking proxies away leaves the list valid.
std::vector<QVTrackingResource*> movedResourcesOf(QVTrackingResource& top);

}  // namespace orvane
