#include <algorithm>

#include <OrvaneKit/DAVRequest/DAVTestResource.h>

#include "platform/Text.h"
#include "platform/UUID.h"

namespace orvane {
namespace {

constexpr char kParentKey[] = "parent";
constexpr char kNameKey[] = "name";
constexpr char kGuidKey[] = "Guid";
constexpr char kContentVersionKey[] = "ContentVersion";
constexpr char kPropertiesVersionKey[] = "PropertiesVersion";
constexpr char kModificationDateKey[] = "modificationDate";
constexpr char kLockTokenKey[] = "lockToken";
constexpr char kChildrenKey[] = "children";

constexpr char kResourceClassName[] = "DAVTestResource";
constexpr char kCollectionClassName[] = "DAVTestCollection";
constexpr std::uint32_t kArchiveVersion = 1;

std::size_t levelsDownTo(const DAVTestResource& resource) {
  const auto parent = resource.parent();
  return parent ? levelsDownTo(*parent) + 1 : 1;
}

std::size_t levelsFrom(const std::shared_ptr<DAVTestResource>& resource) {
  std::size_t below = 0;
  if (const auto collection = asCollection(resource)) {
    for (const auto& child : collection->children()) below = std::max(below, levelsFrom(child));
  }
  return below + 1;
}

void _addChildrenOfResource(const DAVTestCollection& collection, DAVTestCollection::Resources& list) {
  for (const auto& child : collection.children()) {
    list.push_back(child);
    if (const auto inner = asCollection(child)) _addChildrenOfResource(*inner, list);
  }
}

}  // namespace

std::shared_ptr<DAVTestResource> DAVTestResource::resourceWithName(std::string name) {
  return std::shared_ptr<DAVTestResource>(new DAVTestResource(std::move(name)));
}

std::string DAVTestResource::_newGUID() { return makeUUID(); }

void DAVTestResource::setName(std::string name) {
  if (!_name.empty()) _name = std::move(name);
}

std::string DAVTestResource::path() const {
  const auto above = parent();
  return above ? concat(above->path(), _name, isCollection() ? "/" : "") : "/";
}

bool DAVTestResource::isWithin(const DAVTestResource& ancestor) const {
  const auto above = parent();
  return this == &ancestor || (above && above->isWithin(ancestor));
}

void DAVTestResource::incrementContentVersion() {
  ++_contentVersion;
  _modificationDate = Date::now();
  if (const auto above = parent()) above->incrementContentVersion();
}

void DAVTestResource::incrementPropsVersion() {
  ++_propsVersion;
  if (const auto above = parent()) above->incrementContentVersion();
}

bool DAVTestResource::meetsConditions(const Dictionary& conditions) const {
  const auto holds = [&](const Dictionary::value_type& condition) {
    const auto& [key, value] = condition;
    if (equalsIgnoringCase(key, kGuidKey)) return equalsIgnoringCase(value.description(), _guid);
    if (equalsIgnoringCase(key, kContentVersionKey)) return value.integerValue() == _contentVersion;
    return !equalsIgnoringCase(key, kPropertiesVersionKey) || value.integerValue() == _propsVersion;
  };
  return std::ranges::all_of(conditions, holds) != conditions[kDAVTestInvertKey].boolValue();
}

bool DAVTestResource::setData(std::optional<Data> data, const Token& token) {
  if (!isUnlockedOrLockedWithToken(token)) return false;
  _data = std::move(data);
  return true;
}

DAVTestResource::Token DAVTestResource::lock() {
  if (lockToken(true)) return std::nullopt;
  return _lockToken = _guid;
}

bool DAVTestResource::unlockWithToken(const Token& token) {
  if (!_lockToken || token != _lockToken) return false;
  _lockToken.reset();
  return true;
}

DAVTestResource::Token DAVTestResource::lockToken(bool inherited) const {
  const auto above = parent();
  return _lockToken || !inherited || !above ? _lockToken : above->lockToken(true);
}

bool DAVTestResource::isUnlockedOrLockedWithToken(const Token& token) const {
  const Token governing = lockToken(true);
  return !governing || governing == token;
}

Dictionary DAVTestResource::dictionaryDescription() const {
  return {{kGuidKey, _guid},
          {kContentVersionKey, _contentVersion},
          {kPropertiesVersionKey, _propsVersion},
          {kModificationDateKey, _modificationDate},
          {kLockTokenKey, _lockToken}};
}

Data DAVTestResource::archivedData() const {
  std::vector<const DAVTestResource*> resources{this};
  std::vector<Value> parents{Value()};
  KeyedArchiver archiver;
  // Breadth first, so that a collection knows its members' indexes when it is written.
  for (std::size_t index = 0; index < resources.size(); ++index) {
    const DAVTestResource& resource = *resources[index];
    KeyedCoder coder{resource.isCollection() ? kCollectionClassName : kResourceClassName, kArchiveVersion};
    coder.fields = {{kParentKey, parents[index]},
                    {kNameKey, resource._name},
                    {kGuidKey, resource._guid},
                    {kContentVersionKey, resource._contentVersion},
                    {kModificationDateKey, resource._modificationDate}};
    if (const auto* collection = dynamic_cast<const DAVTestCollection*>(&resource)) {
      Dictionary children;
      for (const auto& child : collection->children()) {
        children.set(child->_name, resources.size());
        resources.push_back(child.get());
        parents.emplace_back(index);
      }
      coder.fields.set(kChildrenKey, std::move(children));
    }
    archiver.add(coder);
  }
  return archiver.data();
}

std::shared_ptr<DAVTestResource> DAVTestResource::resourceWithCoder(const KeyedCoder& coder) {
  const std::string* const name = coder.fields[kNameKey].ifString();
  const std::string* const guid = coder.fields[kGuidKey].ifString();
  const bool isCollection = coder.className == kCollectionClassName;
  if ((!isCollection && coder.className != kResourceClassName) || coder.version != kArchiveVersion || !name || !guid) {
    throw InvalidArchiveException(concat("Cannot read version ", coder.version, " of ", coder.className));
  }
  const auto resource = isCollection ? DAVTestCollection::collectionWithName(*name) : resourceWithName(*name);
  resource->_guid = *guid;
  resource->_contentVersion = coder.fields[kContentVersionKey].integerValue();
  if (const Date* date = coder.fields[kModificationDateKey].ifDate()) resource->_modificationDate = *date;
  return resource;
}

std::shared_ptr<DAVTestResource> DAVTestResource::resourceWithArchivedData(Data archive) {
  KeyedUnarchiver unarchiver(std::move(archive));
  DAVTestCollection::Resources resources;
  while (const std::optional<KeyedCoder> coder = unarchiver.next()) {
    const auto resource = resourceWithCoder(*coder);
    if (!resources.empty()) {
      const auto index = static_cast<std::uint64_t>(coder->fields[kParentKey].integerValue());
      const auto parent = index < resources.size() ? asCollection(resources[index]) : nullptr;
      if (!parent || !parent->addResource(resource, {})) throw InvalidArchiveException("The resources form no tree");
    }
    resources.push_back(resource);
  }
  if (resources.empty()) throw InvalidArchiveException("The archive holds no resource");
  return resources.front();
}

std::shared_ptr<DAVTestCollection> DAVTestCollection::collectionWithName(std::string name) {
  return std::shared_ptr<DAVTestCollection>(new DAVTestCollection(std::move(name)));
}

DAVTestCollection::Resources DAVTestCollection::children() const {
  Resources children;
  for (const auto& [name, child] : _resources) children.push_back(child);
  return children;
}

DAVTestCollection::Resources DAVTestCollection::descendants() const {
  Resources descendants;
  _addChildrenOfResource(*this, descendants);
  return descendants;
}

bool DAVTestCollection::addResource(const std::shared_ptr<DAVTestResource>& resource, const Token& token) {
  if (!resource || resource->parent() || isWithin(*resource) || !isUnlockedOrLockedWithToken(token)) return false;
  const std::string& name = resource->name();
  if (name.empty() || name.find('/') != name.npos || levelsDownTo(*this) + levelsFrom(resource) > kMostLevels)
    return false;
  if (!_resources.emplace(name, resource).second) return false;
  resource->setParent(asCollection(shared_from_this()));
  return true;
}

bool DAVTestCollection::deleteResource(std::shared_ptr<DAVTestResource> resource, const Token& token) {
  if (!resource || resourceWithName(resource->name()) != resource || !isUnlockedOrLockedWithToken(token)) return false;
  const std::vector<std::string> locks = _getDescendentLocks();
  if (locks.size() > 1 || (locks.size() == 1 && locks.front() != token)) return false;
  _resources.erase(resource->name());
  resource->setParent({});
  return true;
}

std::vector<std::string> DAVTestCollection::_getDescendentLocks() const {
  std::vector<std::string> locks;
  for (const auto& resource : descendants()) {
    if (const Token token = resource->lockToken(false)) locks.push_back(*token);
  }
  return locks;
}

std::shared_ptr<DAVTestResource> DAVTestCollection::resourceWithName(std::string_view name) const {
  const auto found = _resources.find(name);
  return found == _resources.end() ? nullptr : found->second;
}

std::shared_ptr<DAVTestResource> DAVTestCollection::resourceWithPath(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  if (path.starts_with('/') && !parent()) path.remove_prefix(1);
  return path.empty() ? shared_from_this() : _resourceWithPathComponents(split(path, "/"));
}

std::shared_ptr<DAVTestResource> DAVTestCollection::_resourceWithPathComponents(
    const std::vector<std::string_view>& names) {
  std::shared_ptr<DAVTestResource> resource = shared_from_this();
  for (const std::string_view name : names) {
    const auto collection = asCollection(resource);
    if (!collection) return nullptr;
    resource = collection->resourceWithName(name);
  }
  return resource;
}

std::shared_ptr<DAVTestResource> DAVTestCollection::resourceWithGUID(std::string_view guid) const {
  for (const auto& resource : descendants()) {
    if (!resource->isCollection() && resource->guid() == guid) return resource;
  }
  return nullptr;
}

Dictionary DAVTestCollection::dictionaryDescription() const {
  Dictionary children;
  for (const auto& [name, child] : _resources) children.set(name, child->dictionaryDescription());
  Dictionary description = DAVTestResource::dictionaryDescription();
  description.set(kChildrenKey, std::move(children));
  return parent() ? description : Dictionary{{"ResourceInfo", description}};
}

}  // namespace orvane
