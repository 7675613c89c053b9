/*
 * Turns a tracking store into a keyed archive and back, and into readable text. Writing numbers
 * the nodes of the tree and then the removed ones, and stores links as those numbers. Reading
 * decodes the nodes in the same order, hangs each under its parent, links the chains of proxies,
 * and then hands the root and the removed nodes to the new store. A last pass over the nodes finds
 * any that were left over. Whatever does not fit ends in one kind of exception.
 */
#include "src/TrackingCache/TrackingArchive.h"

#include "platform/PropertyList.h"
#include "platform/UUID.h"
#include "src/TrackingCache/TrackingPaths.h"

namespace orvane {
namespace {

constexpr char kStoreClassName[] = "QVTrackingCache";
constexpr std::uint32_t kStoreVersion = 1;
constexpr char kWriteStampKey[] = "WriteStamp";
constexpr char kTrackedPathsKey[] = "TrackingPrefs";
constexpr char kRemovalsKey[] = "RemovedResources";
constexpr char kRootKey[] = "ResourceInfo";

// The store itself is the first object, so the node at position 0 of `_nodes` has the number 1.
constexpr std::size_t kFirstNodeIndex = 1;

[[noreturn]] void reject() { throw InvalidArchiveException("The archive does not hold a consistent tracking store"); }

void require(bool condition) {
  if (!condition) reject();
}

/// Checks all that the tree's code relies on: every node has exactly one owner, and every proxy is in one chain.
class StoreReader {
 public:
  explicit StoreReader(Data archive) : _unarchiver(std::move(archive)) {}

  TrackingStore read() && {
    const std::optional<KeyedCoder> top = _unarchiver.next();
    require(top && top->className == kStoreClassName && top->version == kStoreVersion);
    while (const std::optional<KeyedCoder> coder = _unarchiver.next()) readNode(*coder);
    // Chains need all nodes to be read, since a proxy may come after its resource or before it.
    // Each starts at a node that is no proxy.
    for (Node& node : _nodes) {
      if (!node.resource->isProxy()) linkChain(node);
    }

    TrackingStore store;
    store.trackedPaths = _standardizePaths(top->fields[kTrackedPathsKey].asSet());
    store.root = takeRoot(top->fields[kRootKey]);
    for (const auto& [path, records] : top->fields[kRemovalsKey].asDictionary()) {
      // A removed node has neither children nor proxies by now, so add() has just this one
      // resource to record.
      for (const auto& [guid, index] : records.asDictionary()) store.removals.add(takeRemoved(index, path, guid));
    }
    // Finds nodes that nobody owns, such as a second root, proxies that no chain reached, and
    // children that were listed but never came.
    for (const Node& node : _nodes) require(!node.unclaimed && node.isInChain && node.missingChildren == 0);
    return store;
  }

 private:
  struct Node {
    QVTrackingResource* resource;
    std::unique_ptr<QVTrackingResource> unclaimed;  ///< Until the node has its owner.
    Value children;
    Value proxy;
    Value proxiedResource;
    std::size_t missingChildren = 0;
    bool isInChain = false;
  };

  static std::unique_ptr<QVTrackingResource> decode(const KeyedCoder& coder) {
    require(coder.version == QVTrackingResource::kClassVersion);
    if (coder.className == QVTrackingCollection::kClassName) return std::make_unique<QVTrackingCollection>(coder);
    require(coder.className == QVTrackingResource::kClassName);
    return std::make_unique<QVTrackingResource>(coder);
  }

  /// Among the nodes read so far, which rules out a cycle of parents.
  Node& nodeAt(const Value& index) {
    // The subtraction is unsigned, so the number 0 wraps round to the largest value and fails the
    // same test as one that is too high.
    const std::uint64_t position = static_cast<std::uint64_t>(index.asInteger()) - kFirstNodeIndex;
    require(position < _nodes.size());
    return _nodes[position];
  }

  void readNode(const KeyedCoder& coder) {
    std::unique_ptr<QVTrackingResource> decoded = decode(coder);
    QVTrackingResource& resource = *decoded;
    Node node{&resource, std::move(decoded), Value(), coder.fields[QVTrackingResource::kProxyKey],
              coder.fields[QVTrackingResource::kProxiedResourceKey]};
    if (resource.isCollection()) {
      node.children = coder.fields[QVTrackingCollection::kChildrenKey];
      node.missingChildren = node.children.asDictionary().size();
    }
    // Only a collection may lack a GUID, as placeholders do.
    require(!resource.guid().empty() || resource.isCollection());
    require(node.missingChildren == 0 || !(resource.isProxy() || resource.isRemoved()));
    require(!resource.isProxy() || resource.changeReceipt().empty());

    if (const Value& index = coder.fields[QVTrackingResource::kParentKey]; !index.isNull()) {
      Node& parent = nodeAt(index);
      require(!resource.isRemoved() && !resource.name().empty() && resource.name().find('/') == std::string::npos);
      // This node is not in `_nodes` yet, so its own number is one more than the count: with two
      // nodes read, the parent must list it as 3. As a name has one number in the parent, two
      // children cannot share a name.
      require(parent.children[resource.name()] == Value(kFirstNodeIndex + _nodes.size()));
      parent.resource->asCollection()->addResource(std::move(node.unclaimed));
      --parent.missingChildren;
    }
    // Comes last because growing `_nodes` may move its elements, after which `parent` would
    // dangle.
    _nodes.push_back(std::move(node));
  }

  void linkChain(Node& head) {
    require(head.proxiedResource.isNull());
    head.isInChain = true;
    // Follows the links from the resource to ever older proxies. Each must point back to the one
    // before it, and `isInChain` stops a chain that runs into itself or into another.
    for (Node* newer = &head; !newer->proxy.isNull();) {
      Node& older = nodeAt(newer->proxy);
      require(older.resource->isProxy() && !older.isInChain && &nodeAt(older.proxiedResource) == newer);
      // A resource with proxies must be in the tree like them, and share its GUID with each.
      require(head.resource->parent() && older.resource->parent());
      require(!head.resource->guid().empty() && older.resource->guid() == head.resource->guid());
      newer->resource->linkProxy(*older.resource);
      older.isInChain = true;
      newer = &older;
    }
  }

  std::unique_ptr<QVTrackingCollection> takeRoot(const Value& index) {
    // Empty when the node already has a parent, so a node inside the tree cannot pass for the
    // root.
    std::unique_ptr<QVTrackingResource>& root = nodeAt(index).unclaimed;
    require(root && root->isCollection() && root->name().empty() && !root->isRemoved());
    return std::unique_ptr<QVTrackingCollection>(root.release()->asCollection());
  }

  std::unique_ptr<QVTrackingResource> takeRemoved(const Value& index, std::string_view path, std::string_view guid) {
    std::unique_ptr<QVTrackingResource>& removed = nodeAt(index).unclaimed;
    require(removed && removed->isRemoved() && !removed->changeReceipt().empty());
    // The records are filed by the resource's own path and GUID, so the keys in the archive must
    // agree with them.
    require(removed->previousPath() == path && removed->guid() == guid);
    // Leaves `unclaimed` null, so a second reference to the same node is refused.
    return std::move(removed);
  }

  KeyedUnarchiver _unarchiver;
  std::vector<Node> _nodes;
};

}  // namespace

Data archiveStore(const TrackingStore& store) {
  std::vector<const QVTrackingResource*> resources = subtreeOf(std::as_const(*store.root));
  for (const QVTrackingResource* removed : store.removals.resources()) resources.push_back(removed);
  ArchiveIndexes indexes(resources.size());
  // The root comes first and gets 1. The loop that adds the nodes below must keep this order,
  // since readers take a node's number from its position.
  for (const QVTrackingResource* resource : resources) indexes.emplace(resource, kFirstNodeIndex + indexes.size());
  const auto indexOf = [&](const QVTrackingResource& resource) { return indexes.at(&resource); };

  KeyedArchiver archiver;
  archiver.add({kStoreClassName,
                kStoreVersion,
                {{kWriteStampKey, makeUUID()},
                 {kTrackedPathsKey, store.trackedPaths},
                 {kRemovalsKey, store.removals.dictionary(indexOf)},
                 {kRootKey, indexOf(*store.root)}}});
  for (const QVTrackingResource* resource : resources) {
    KeyedCoder coder;
    resource->encodeWithCoder(coder, indexes);
    archiver.add(coder);
  }
  return archiver.data();
}

TrackingStore unarchiveStore(Data archive) {
  try {
    return StoreReader(std::move(archive)).read();
  } catch (const InvalidArgumentException&) {  // A field is missing or of the wrong kind.
    reject();
  }
}

void describeStore(const TrackingStore& store, const TextSink& write) {
  // Tracked paths and removals come first in one piece, and the tree follows in as many as its
  // size needs.
  write(writeStringsFile({{kTrackedPathsKey, store.trackedPaths},
                          {kRemovalsKey, store.removals.dictionary(&QVTrackingResource::dictionaryDescription)}}));
  store.root->description(write);
}

}  // namespace orvane
