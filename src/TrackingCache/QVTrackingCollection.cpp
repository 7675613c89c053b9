#include "src/TrackingCache/QVTrackingCollection.h"

#include <algorithm>

#include "platform/Path.h"

namespace orvane {
namespace {

bool always(const QVTrackingResource&) { return true; }

/// Searches under `top`, which is never the answer itself.
QVTrackingResource* find(QVTrackingResource& top, const std::string& (QVTrackingResource::*field)() const,
                         std::string_view text) {
  if (text.empty()) return nullptr;
  for (QVTrackingResource* resource : subtreeOf(top)) {
    if (resource != &top && !resource->isProxy() && (resource->*field)() == text) return resource;
  }
  return nullptr;
}

}  // namespace

QVTrackingResource* QVTrackingCollection::addResource(std::unique_ptr<QVTrackingResource> resource) {
  const auto [place, isFree] = _children.try_emplace(resource->name());
  if (!isFree) return nullptr;
  resource->_parent = this;
  place->second = std::move(resource);
  return place->second.get();
}

std::unique_ptr<QVTrackingResource> QVTrackingCollection::deleteResource(QVTrackingResource& child) {
  child._parent = nullptr;
  return std::move(_children.extract(child.name()).mapped());
}

// Only nodes without children are destroyed, so that no destructor calls another.
void QVTrackingCollection::deleteAllResources() {
  for (QVTrackingCollection* current = this; !_children.empty();) {
    if (current->_children.empty()) current = current->_parent;
    const auto first = current->_children.begin();
    if (QVTrackingCollection* inner = first->second->asCollection(); inner && !inner->_children.empty()) {
      current = inner;
    } else {
      current->_children.erase(first);
    }
  }
}

QVTrackingResource* QVTrackingCollection::resourceWithName(std::string_view name) const {
  const auto child = _children.find(name);
  return child == _children.end() ? nullptr : child->second.get();
}

QVTrackingResource* QVTrackingCollection::resourceWithPath(std::string_view path) {
  const Nearest nearest = nearestResource(path);
  return nearest.isAtPath ? nearest.resource : nullptr;
}

QVTrackingResource* QVTrackingCollection::resourceWithGUID(std::string_view guid) {
  return find(*this, &QVTrackingResource::guid, guid);
}

QVTrackingResource* QVTrackingCollection::resourceWithChangeReceipt(std::string_view receipt) {
  return find(*this, &QVTrackingResource::changeReceipt, receipt);
}

QVTrackingCollection::Nearest QVTrackingCollection::nearestResource(std::string_view path) {
  QVTrackingResource* resource = this;
  for (const std::string_view name : pathComponents(path)) {
    QVTrackingResource* child = resource->isCollection() ? resource->asCollection()->resourceWithName(name) : nullptr;
    if (!child) return {resource, false};
    resource = child;
  }
  return {resource, true};
}

void QVTrackingCollection::encodeWithCoder(KeyedCoder& coder, const ArchiveIndexes& indexes) const {
  QVTrackingResource::encodeWithCoder(coder, indexes);
  Dictionary children;
  children.reserve(_children.size());
  for (const auto& [name, child] : _children) children.set(name, indexes.at(child.get()));
  coder.className = kClassName;
  coder.fields.set(kChildrenKey, std::move(children));
}

std::vector<QVTrackingResource*> subtreeOf(QVTrackingResource& top) { return subtreeOf(top, always); }
std::vector<const QVTrackingResource*> subtreeOf(const QVTrackingResource& top) { return subtreeOf(top, always); }

std::vector<QVTrackingResource*> movedResourcesOf(QVTrackingResource& top) {
  std::vector<QVTrackingResource*> moved = subtreeOf(top);
  std::erase_if(moved, [](const QVTrackingResource* each) { return !each->hasMoved(); });
  std::ranges::reverse(moved);
  return moved;
}

}  // namespace orvane
