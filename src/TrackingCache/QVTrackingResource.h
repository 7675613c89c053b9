#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <OrvaneKit/platform/Archive.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

class QVTrackingCollection;
class QVTrackingResource;
struct TruthEntry;

/// Owns the nodes that are out of the tree during an apply, each with all that lies under it.
using ReplacedResources = std::unordered_map<const QVTrackingResource*, std::unique_ptr<QVTrackingResource>>;

/// Takes a long text piece by piece.
using TextSink = std::function<void(std::string_view)>;

/// Where each node stands in an archive.
using ArchiveIndexes = std::unordered_map<const QVTrackingResource*, std::size_t>;

/// A node of the tracking store's mirror. An empty name, GUID, path or receipt stands for none.
///
/// A resource that moves leaves a proxy at its old place until the move is acknowledged. A proxy has the resource's
/// GUID, a parent and no children. The resource and its proxies, newest first, form a chain that owns nothing and that
/// a node leaves when it is destroyed.
///
/// Trees and chains can be of any depth, so nothing that follows them recurses.
class QVTrackingResource {
 public:
  static constexpr char kClassName[] = "QVTrackingResource";
  static constexpr std::uint32_t kClassVersion = 1;

  /// The fields by which archived nodes refer to each other.
  static constexpr char kParentKey[] = "parent";
  static constexpr char kProxyKey[] = "proxy";
  static constexpr char kProxiedResourceKey[] = "proxiedResource";

  QVTrackingResource(std::string_view name, std::string_view guid) : _name(name), _guid(guid) {}

  /// Links the node to no other. Throws `InvalidArgumentException` when a field is missing or of the wrong kind.
  explicit QVTrackingResource(const KeyedCoder& coder);

  QVTrackingResource(const QVTrackingResource&) = delete;
  QVTrackingResource& operator=(const QVTrackingResource&) = delete;
  virtual ~QVTrackingResource() { leaveChain(); }

  static std::unique_ptr<QVTrackingResource> create(std::string_view name, std::string_view guid, bool isCollection);

  virtual bool isCollection() const { return false; }

  /// Null unless this is a collection.
  QVTrackingCollection* asCollection();
  const QVTrackingCollection* asCollection() const;

  QVTrackingCollection* parent() const { return _parent; }
  const std::string& name() const { return _name; }
  const std::string& guid() const { return _guid; }
  std::int64_t contentVersion() const { return _contentVersion; }
  std::int64_t propertiesVersion() const { return _propertiesVersion; }
  Value properties() const { return _properties.isNone() ? Dictionary() : _properties; }
  const std::optional<std::string>& clientId() const { return _clientId; }
  Date modificationDate() const { return _modificationDate; }
  const std::string& previousPath() const { return _previousPath; }
  const std::string& previousParentGuid() const { return _previousParentGuid; }
  const std::string& changeReceipt() const { return _changeReceipt; }
  bool isGuidAcknowledged() const { return _isGuidAcknowledged; }
  bool isProxy() const { return _isProxy; }
  bool isRemoved() const { return _isRemoved; }

  /// A change of the flag brings a fresh receipt.
  void setIsRemoved(bool isRemoved);

  /// Whether the node itself stands for a change that has not been acknowledged.
  bool isUnacknowledged() const { return _isProxy || !_changeReceipt.empty(); }

  /// Whether the resource has moved since it was last acknowledged. Its proxies may all have lost their places.
  bool hasMoved() const { return !_isProxy && (_proxy || !_previousPath.empty()); }

  /// That of a collection ends in "/". A node without a parent has the path "/"; those under a detached one keep
  /// theirs.
  std::string path() const;

  /// Null when the node, or a collection above it, is out of the tree.
  const QVTrackingResource* root() const;

  /// Forgets where the resource was before it moved: no record will be made there when it goes.
  void forgetPreviousPath() { _previousPath.clear(); }

  /// Notes that the mirror under this node may not be what the versions of the collections at and above it stand for.
  /// They lose their content versions until an entry brings new ones, so that no query is answered "not modified".
  void markIncomplete();

  /// Takes the node from its parent, and notes where it was.
  std::unique_ptr<QVTrackingResource> detach();

  /// Notes that the node was at `path`, under its present parent, before a collection above it moved, so that it is
  /// recorded as removed there when it goes.
  void notePreviousPath(std::string path);

  /// A new proxy at the head of the chain, named as the node is now. The caller adds it to a collection.
  std::unique_ptr<QVTrackingResource> proxy();

  /// Takes the newest proxy out of the chain and answers it, now an ordinary node; null when there is none.
  QVTrackingResource* releaseProxy();

  /// Makes `proxy`, which is in no chain, the next older member of this node's.
  void linkProxy(QVTrackingResource& proxy);

  /// Destroys all the node's proxies.
  void _deleteProxy();

  /// Takes over what `entry` says, moving the node when its location has changed. The node is in the tree, or under
  /// `replaced`, where a node that loses its place goes too. Answers false, and changes nothing, when the location
  /// leads through a plain resource or through the node itself.
  bool applyChange(const TruthEntry& entry, bool createChangeReceipts, QVTrackingCollection& root,
                   ReplacedResources& replaced);

  /// Answers whether `receipt` was the node's, and then takes the node's proxies away.
  bool acknowledgeChangeReceipt(std::string_view receipt);

  /// The change record; none without a receipt.
  std::optional<Dictionary> changeInfo() const;
  Array changesForResourceIncludingDescendents(bool includingDescendents) const;

  /// What the store tells of a resource that it knows.
  Dictionary info() const;

  std::string resourceAddedReceipt() const;
  std::string contentChangedReceipt() const;
  std::string propertiesChangedReceipt() const;
  std::string parentChangedReceipt() const;
  std::string nameChangedReceipt() const;
  std::string resourceRemovedReceipt() const;

  virtual void encodeWithCoder(KeyedCoder& coder, const ArchiveIndexes& indexes) const;

  /// For people to read. The dictionary holds the node's own fields; the text, in the form of a strings file, holds
  /// its descendants too.
  Dictionary dictionaryDescription() const;
  void description(const TextSink& write) const;

 private:
  friend class QVTrackingCollection;

  static constexpr std::int64_t kUnknownVersion = -1;

  void leaveChain();
  const std::string& parentGuid() const;
  QVTrackingCollection* _generateParentAtPath(std::string_view path, QVTrackingCollection& root) const;
  bool takeOverState(const TruthEntry& entry);
  void moveTo(QVTrackingCollection& parent, std::string_view name, bool leavesTrace, ReplacedResources& replaced);

  QVTrackingCollection* _parent = nullptr;
  QVTrackingResource* _proxiedResource = nullptr;  // The next newer member of the chain.
  QVTrackingResource* _proxy = nullptr;            // The next older one.
  std::string _name;
  std::string _guid;
  std::int64_t _contentVersion = 0;
  std::int64_t _propertiesVersion = 0;
  Value _properties;  // A dictionary, or none.
  Date _modificationDate = Date::now();
  std::optional<std::string> _clientId;
  std::string _previousPath;
  std::string _previousParentGuid;
  std::string _changeReceipt;
  bool _isProxy = false;
  bool _isGuidAcknowledged = false;
  bool _isRemoved = false;
};

}  // namespace orvane
