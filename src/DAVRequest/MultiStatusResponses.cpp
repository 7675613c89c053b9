/*
 * Turns the response elements of a multi-status body into objects that can be asked for paths,
 * statuses and properties. readXMLNode handles the href, status and description common to all
 * responses and passes other elements to handleResponseSubnode, where a subclass takes up its
 * propstat elements. PROPFIND responses group their properties by status, and the accessors look
 * them up there. OrvaneKit_getInfosFromPoperties finally flattens such a response into a
 * dictionary.
 */
#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>
#include <OrvaneKit/Support/URLAdditions.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/Path.h"
#include "platform/Text.h"
#include "src/DAVRequest/ReplyValues.h"

namespace orvane {
namespace {

void addLockInfos(Dictionary& infos, const OrvaneKitDAVXMLNode& lockDiscovery) {
  const std::optional<ActiveLock> lock = activeLockIn(lockDiscovery);
  infos.set(OrvaneKitDAVIsLockedInfo, lock.has_value());
  // Without a token the entry still says that the resource is locked, but token and owner are both
  // left out.
  if (!lock || !lock->token) return;
  infos.set(OrvaneKitDAVLockTokenInfo, lock->token);
  if (lock->ownerHref) infos.set(OrvaneKitDAVLockOwnerInfo, lock->ownerHref->textContent());
}

}  // namespace

void OrvaneKitDAVMultiStatusResponse::readXMLNode(OrvaneKitDAVXMLNode node) {
  for (OrvaneKitDAVXMLNode& child : node.children()) {
    if (child.name() == OrvaneKitDAVXMLHREFNodeName) {
      readHref(child);
    } else if (child.name() == OrvaneKitDAVXMLStatusNodeName) {
      _statusCode = statusCodeOfLine(child.textContent());
    } else if (child.name() == OrvaneKitDAVXMLResponseDescriptionNodeName) {
      _responseDescription = child.content();
    } else if (!child.isText()) {
      // The node is passed as mutable, since a handler may move properties out of it instead of
      // copying them.
      handleResponseSubnode(child);
    }
  }
}

void OrvaneKitDAVMultiStatusResponse::readHref(const OrvaneKitDAVXMLNode& node) {
  _href = OrvaneKitURLWithDirtyString(node.textContent());
  const std::optional<std::string_view> type = node.attribute("href-type");
  // An href with a type is recorded twice: as the general href and as the source or target.
  if (type == "source") _sourceHref = _href;
  if (type == "target") _targetHref = _href;
}

DAVIndexResponse::DAVIndexResponse(OrvaneKitDAVXMLNode node) {
  // Read in this class's constructor, because a call from a base constructor would not reach the
  // handleResponseSubnode of this class.
  readXMLNode(std::move(node));
  // A status directly in the response wins. Zero means that there was none, and the propstat's
  // status is used instead.
  if (statusCode() == 0) setStatusCode(_propStatCode);
}

bool DAVIndexResponse::handleResponseSubnode(OrvaneKitDAVXMLNode& node) {
  if (node.name() != OrvaneKitDAVXMLPropStatNodeName) return false;
  // Reset for each propstat, so the code of the last one remains: 200 followed by 404 leaves 404.
  _propStatCode = 0;
  for (const OrvaneKitDAVXMLNode& child : node.children()) {
    if (child.name() == OrvaneKitDAVXMLStatusNodeName) _propStatCode = statusCodeOfLine(child.textContent());
  }
  return true;
}

bool OrvaneKitDAVPropFindResponse::handleResponseSubnode(OrvaneKitDAVXMLNode& node) {
  if (node.name() != OrvaneKitDAVXMLPropStatNodeName) return false;

  // Propstats with the same status share one group, and those without a readable status go under
  // 0.
  Properties& group = _categorizedProperties[statusCodeIn(node).value_or(0)];
  for (OrvaneKitDAVXMLNode& child : node.children()) {
    if (child.name() != OrvaneKitDAVXMLPropNodeName) continue;
    for (OrvaneKitDAVXMLNode& property : child.children()) {
      if (property.isText()) continue;
      const std::string_view name = property.name();
      // emplace leaves an existing entry alone, so without this step the first of two equal names
      // would win; with it the last one does.
      group.erase(name);  // An earlier property of this name takes its key with it.
      group.emplace(name, std::move(property));
    }
  }
  return true;
}

auto OrvaneKitDAVPropFindResponse::propertiesWithStatusCode(int status) const -> const Properties& {
  // A shared empty group, never destroyed, so that the returned reference stays valid for a status
  // that did not occur.
  static const auto* const none = new Properties;
  const auto group = _categorizedProperties.find(status);
  return group != _categorizedProperties.end() ? group->second : *none;
}

// Searches all groups, so it can tell why a property is missing from properties(). Zero means that
// the property was not reported, or that its propstat had no readable status.
int OrvaneKitDAVPropFindResponse::statusCodeForKey(std::string_view name) const {
  for (const auto& [status, group] : _categorizedProperties) {
    if (group.contains(name)) return status;
  }
  return 0;
}

// The pointer leads into this response and must not be used after it. Null means that the group
// from properties() lacks the name, even if another group has it.
const OrvaneKitDAVXMLNode* OrvaneKitDAVPropFindResponse::propertyForKey(std::string_view name) const {
  const Properties& group = properties();
  const auto found = group.find(name);
  return found != group.end() ? &found->second : nullptr;
}

// For callers that cannot go on without the property: absence throws instead of giving null.
const OrvaneKitDAVXMLNode& OrvaneKitDAVPropFindResponse::requiredProperty(std::string_view name) const {
  if (const OrvaneKitDAVXMLNode* property = propertyForKey(name)) return *property;
  throw Exception(OrvaneKitDAVNoPropertyException,
                  concat(href() ? href()->text() : "", " has no getcontentlength property ", name));
}

std::int64_t OrvaneKitDAVPropFindResponse::getContentLength() const {
  return contentLengthIn(requiredProperty(OrvaneKitDAVXMLGetContentLengthNodeName));
}

std::optional<Date> OrvaneKitDAVPropFindResponse::creationDate() const {
  const OrvaneKitDAVXMLNode* date = propertyForKey(OrvaneKitDAVXMLCreationDateNodeName);
  return date ? Date::fromISOText(trim(date->textContent())) : std::nullopt;
}

// A missing property gives no value, while one that is present gives its text, even if that is
// empty.
std::optional<std::string> OrvaneKitDAVPropFindResponse::getDisplayName() const {
  const OrvaneKitDAVXMLNode* name = propertyForKey(OrvaneKitDAVXMLDisplayNameNodeName);
  if (!name) return std::nullopt;
  return name->textContent();
}

bool OrvaneKitDAVPropFindResponse::isCollection() const {
  const OrvaneKitDAVXMLNode* type = ressourceType();
  return type && isCollectionType(*type);
}

Dictionary OrvaneKit_getInfosFromPoperties(const OrvaneKitDAVPropFindResponse& response, std::string_view path) {
  // Path, name, length, type, collection flag and lock flag make six. A lock token and owner can
  // bring it to eight; the number just reserves room.
  constexpr std::size_t kUsualKeyCount = 6;
  Dictionary infos;
  infos.reserve(kUsualKeyCount);
  infos.set(OrvaneKitDAVPathInfo, path);
  // Without a display name the last path component stands in: "/a/b.txt" gives "b.txt".
  infos.set(OrvaneKitDAVDisplayNameInfo, response.getDisplayName().value_or(std::string(lastPathComponent(path))));
  // Length, type and lock entries appear when the server sent the property, so a missing key means
  // unknown, not zero or unlocked.
  if (const OrvaneKitDAVXMLNode* length = response.propertyForKey(OrvaneKitDAVXMLGetContentLengthNodeName)) {
    infos.set(OrvaneKitDAVContentLengthInfo, contentLengthIn(*length));
  }
  if (const OrvaneKitDAVXMLNode* type = response.propertyForKey(OrvaneKitDAVXMLGetContentTypeNodeName)) {
    infos.set(OrvaneKitDAVContentTypeInfo, contentTypeIn(*type));
  }
  if (const OrvaneKitDAVXMLNode* locks = response.propertyForKey(OrvaneKitDAVXMLLockDiscoveryNodeName)) {
    addLockInfos(infos, *locks);
  }
  infos.set(OrvaneKitDAVIsCollectionInfo, response.isCollection());
  return infos;
}

// Drops the first component: in "/user/docs" the search from index 1 finds the slash at 5, leaving
// "/docs". A path without a second slash, such as "/user", comes back unchanged.
std::string OrvaneKit_removeUserName(std::string_view path) {
  const std::size_t slash = path.find('/', 1);
  return std::string(slash == path.npos ? path : path.substr(slash));
}

}  // namespace orvane
