// The tree of the in-memory server. One thread at a time may use a tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Archive.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

class DAVTestCollection;

/// Among conditions, a true value under this key inverts the answer.
inline constexpr char kDAVTestInvertKey[] = "invertTest";

/// A file with a GUID, versions and a lock. It always lives in a `shared_ptr`.
class ORVANE_EXPORT DAVTestResource : public std::enable_shared_from_this<DAVTestResource> {
 public:
  using Token = std::optional<std::string>;

  /// Only a root has an empty name.
  static std::shared_ptr<DAVTestResource> resourceWithName(std::string name);
  virtual ~DAVTestResource() = default;

  std::shared_ptr<DAVTestCollection> parent() const { return _parent.lock(); }
  const std::string& name() const { return _name; }

  /// A root stays nameless. Take the resource out of its collection first.
  void setName(std::string name);

  const std::string& guid() const { return _guid; }
  virtual bool isCollection() const { return false; }

  /// From the root on; a collection's ends in "/".
  std::string path() const;

  /// Whether this is `ancestor` or lies below it.
  bool isWithin(const DAVTestResource& ancestor) const;

  std::int64_t contentVersion() const { return _contentVersion; }
  std::int64_t propsVersion() const { return _propsVersion; }
  std::optional<Date> modificationDate() const { return _modificationDate; }

  /// Each also counts as a change to the contents of every collection above.
  void incrementContentVersion();
  void incrementPropsVersion();

  /// Whether the values under "Guid", "ContentVersion" and "PropertiesVersion", in any case, are this resource's.
  /// Other keys are ignored.
  bool meetsConditions(const Dictionary& conditions) const;

  const std::optional<Data>& data() const { return _data; }

  /// Refused under a lock that is not `token`'s.
  bool setData(std::optional<Data> data, const Token& token);

  /// The new lock's token; none when a lock governs the resource already.
  Token lock();

  /// Takes the token of the resource's own lock only.
  bool unlockWithToken(const Token& token);

  /// The token of the resource's own lock, or else, when `inherited`, of the nearest one above.
  Token lockToken(bool inherited) const;
  bool isUnlockedOrLockedWithToken(const Token& token) const;

  virtual Dictionary dictionaryDescription() const;
  std::string description() const { return Value(dictionaryDescription()).description(); }

  /// A keyed archive of this resource and all below it, without their data, property versions and locks.
  Data archivedData() const;

  /// Throws `InvalidArchiveException` for a damaged archive, and for one of another version.
  static std::shared_ptr<DAVTestResource> resourceWithArchivedData(Data archive);

 protected:
  explicit DAVTestResource(std::string name) : _name(std::move(name)) {}

 private:
  friend class DAVTestCollection;

  static std::string _newGUID();
  static std::shared_ptr<DAVTestResource> resourceWithCoder(const KeyedCoder& coder);
  void setParent(std::weak_ptr<DAVTestCollection> parent) { _parent = std::move(parent); }

  std::weak_ptr<DAVTestCollection> _parent;
  std::string _name;
  std::optional<Data> _data;
  std::string _guid = _newGUID();
  std::int64_t _contentVersion = 0;
  std::int64_t _propsVersion = 0;
  std::optional<Date> _modificationDate;
  Token _lockToken;
};

/// A folder, which owns its members.
class ORVANE_EXPORT DAVTestCollection : public DAVTestResource {
 public:
  using Resources = std::vector<std::shared_ptr<DAVTestResource>>;

  /// No tree has more levels than this, so whoever walks one may recurse.
  static constexpr std::size_t kMostLevels = 256;

  static std::shared_ptr<DAVTestCollection> collectionWithName(std::string name);

  bool isCollection() const override { return true; }

  /// Sorted by name.
  Resources children() const;

  /// Everything below, depth first, each collection before its members.
  Resources descendants() const;

  /// Refused under a lock that is not `token`'s, for a name that is taken or that no path could reach, for a resource
  /// that has a parent or holds this collection, and beyond `kMostLevels`.
  bool addResource(const std::shared_ptr<DAVTestResource>& resource, const Token& token);

  /// Refused for what is no member, under a lock that is not `token`'s, and when anything in this collection holds
  /// another lock.
  bool deleteResource(std::shared_ptr<DAVTestResource> resource, const Token& token);

  /// Each answers a null pointer when there is no such resource. Only a root takes a path that starts with "/", and
  /// only files are found by their GUIDs.
  std::shared_ptr<DAVTestResource> resourceWithName(std::string_view name) const;
  std::shared_ptr<DAVTestResource> resourceWithPath(std::string_view path);
  std::shared_ptr<DAVTestResource> resourceWithGUID(std::string_view guid) const;

  Dictionary dictionaryDescription() const override;

 private:
  using DAVTestResource::DAVTestResource;

  std::shared_ptr<DAVTestResource> _resourceWithPathComponents(const std::vector<std::string_view>& names);
  std::vector<std::string> _getDescendentLocks() const;

  std::map<std::string, std::shared_ptr<DAVTestResource>, std::less<>> _resources;
};

/// A null pointer for a file, and for no resource.
inline std::shared_ptr<DAVTestCollection> asCollection(const std::shared_ptr<DAVTestResource>& resource) {
  return std::dynamic_pointer_cast<DAVTestCollection>(resource);
}

}  // namespace orvane
