// Reading a truth entry, and applying it to its node.
#include "src/TrackingCache/TruthEntry.h"

#include <algorithm>
#include <limits>

#include <OrvaneKit/TrackingCache/TrackingKeys.h>

#include "platform/Path.h"
#include "platform/UUID.h"
#include "src/TrackingCache/QVTrackingCollection.h"
#include "src/TrackingCache/TrackingPaths.h"

namespace orvane {
namespace {

/// Takes `occupant` out of the tree to make room for `newcomer`. A proxy is dropped, for its resource still exists. A
/// placeholder leaves its children to the newcomer, as far as that has room for them.
void displace(QVTrackingResource& occupant, QVTrackingResource& newcomer, ReplacedResources& replaced) {
  struct Clash {
    QVTrackingResource* loser;
    QVTrackingCollection* heir;
  };
  QVTrackingCollection& parent = *occupant.parent();
  for (std::vector<Clash> clashes{{&occupant, newcomer.asCollection()}}; !clashes.empty();) {
    const auto [loser, heir] = clashes.back();
    clashes.pop_back();
    if (loser->isProxy()) continue;
    if (!loser->guid().empty()) {
      replaced[loser] = loser->detach();
      continue;
    }
    const QVTrackingCollection::Children& children = loser->asCollection()->resources();
    for (auto next = children.begin(); next != children.end();) {
      QVTrackingResource& child = *(next++)->second;
      QVTrackingResource* rival = heir ? heir->resourceWithName(child.name()) : nullptr;
      if (heir && (!rival || rival->isProxy())) {
        if (rival) heir->deleteResource(*rival);
        heir->addResource(child.parent()->deleteResource(child));
      } else {
        clashes.push_back({&child, rival ? rival->asCollection() : nullptr});
      }
    }
  }
  if (occupant.parent()) parent.deleteResource(occupant);
}

}  // namespace

TruthEntry::TruthEntry(const Value& dictionary) : members(&dictionary), depth(std::numeric_limits<std::size_t>::max()) {
  if (const std::string* text = dictionary[kQVGuid].ifString()) guid = *text;
  if (const std::string* text = dictionary[kQVLocation].ifString()) {
    location = _standardizePath(*text);
    depth = location == "/" ? 0 : std::ranges::count(*location, '/');
  }
}

bool QVTrackingResource::applyChange(const TruthEntry& entry, bool createChangeReceipts, QVTrackingCollection& root,
                                     ReplacedResources& replaced) {
  bool isMoving = false;
  if (entry.location && (entry.location == "/") != (this == &root)) return false;
  if (entry.location && this != &root) {
    QVTrackingCollection* parent = _generateParentAtPath(removingLastPathComponent(*entry.location), root);
    if (!parent) return false;
    const std::string_view name = lastPathComponent(*entry.location);
    isMoving = parent != _parent || name != _name;
    if (isMoving) moveTo(*parent, name, createChangeReceipts, replaced);
  }

  const bool hasChanged = takeOverState(entry);
  if (!createChangeReceipts) {
    _isGuidAcknowledged = true;
    // A node that has lost its place needs the path for its removal record.
    if (_parent && _changeReceipt.empty()) _previousPath.clear();
  } else if (isMoving || hasChanged) {
    _changeReceipt = makeUUID();
  }
  return true;
}

/// Answers whether the difference is one to report.
bool QVTrackingResource::takeOverState(const TruthEntry& entry) {
  const std::int64_t contentVersion = entry[kQVContentVersion].integerValue();
  const std::int64_t propertiesVersion = entry[kQVPropertiesVersion].integerValue();
  const bool hasNewGuid = _guid != entry.guid;
  const bool hasChanged =
      hasNewGuid || _propertiesVersion != propertiesVersion || (_contentVersion != contentVersion && !isCollection());
  if (hasNewGuid) _guid = entry.guid;
  _contentVersion = contentVersion;
  _propertiesVersion = propertiesVersion;
  _clientId.reset();
  if (const std::string* clientId = entry[kQVClientId].ifString()) _clientId = *clientId;
  if (const Value& properties = entry[kQVProperties]; properties.ifDictionary()) _properties = properties;
  return hasChanged;
}

QVTrackingCollection* QVTrackingResource::_generateParentAtPath(std::string_view path,
                                                                QVTrackingCollection& root) const {
  QVTrackingCollection* parent = &root;
  for (const std::string_view name : pathComponents(path)) {
    QVTrackingResource* child = parent->resourceWithName(name);
    if (!child || child->isProxy()) {
      // What lay under a proxy would vanish with it.
      if (child) parent->deleteResource(*child);
      child = parent->addResource(std::make_unique<QVTrackingCollection>(name, ""));
    }
    if (child == this || !child->isCollection()) return nullptr;
    parent = child->asCollection();
  }
  return parent;
}

void QVTrackingResource::moveTo(QVTrackingCollection& parent, std::string_view name, bool leavesTrace,
                                ReplacedResources& replaced) {
  QVTrackingCollection* oldParent = _parent;
  if (oldParent && leavesTrace && _previousPath.empty()) _previousPath = path();
  std::unique_ptr<QVTrackingResource> self =
      oldParent ? oldParent->deleteResource(*this) : std::move(replaced.extract(this).mapped());
  if (oldParent && leavesTrace) oldParent->addResource(proxy());
  _name = name;
  if (QVTrackingResource* occupant = parent.resourceWithName(name)) displace(*occupant, *this, replaced);
  parent.addResource(std::move(self));
}

}  // namespace orvane
