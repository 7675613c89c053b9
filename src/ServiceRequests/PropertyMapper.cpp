/*
 * Turns one PROPFIND response into a dictionary of resource information. `_getQVProperties` looks
 * up each property in `kMappings`, whose rows pair a property with a key and a reading function.
 * Lock discovery goes to `addLock` instead, because it fills several keys. Other properties are
 * kept on request as inner markup, which `_rawData` writes and `_stripOuterTags` cuts out.
 */
#include "src/ServiceRequests/PropertyMapper.h"

#include <algorithm>

#include <OrvaneKit/ServiceRequests/ResourceKeys.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/Path.h"
#include "platform/Text.h"
#include "src/DAVRequest/ReplyValues.h"
#include "src/ServiceRequests/AccessMapper.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

// Works depth first. An element without children still gets both a start and an end tag, so
// `_stripOuterTags` finds a pair to remove.
void appendRawData(std::string& markup, const Node& node) {
  if (node.isText()) return append(markup, node.textContent());
  append(markup, '<', node.name());
  for (const auto& [name, value] : node.attributes()) {
    append(markup, ' ', name, "=\"", OrvaneKitstringByXMLQuoting(value), '"');
  }
  markup += '>';
  for (const Node& child : node.children()) appendRawData(markup, child);
  append(markup, "</", node.name(), '>');
}

// The stripped view points into a temporary string that ends with this statement, so the view
// itself must not be returned.
Value innerMarkup(const Node& node) { return _stripOuterTags(_rawData(node)); }

Value lengthIn(const Node& property) {
  const std::optional<std::int64_t> length = leadingInteger(property.textContent(), 0);
  // An empty optional compares as less than 0, so this one test turns both unreadable text and a
  // negative length into none.
  return length >= 0 ? length : std::nullopt;
}

/// 3600 for "Second-3600"; none for "Infinite" (RFC 4918, 10.7).
std::optional<double> secondsIn(const Node& timeout) {
  const std::string text = timeout.textContent();
  const std::size_t dash = text.find('-');
  // The first dash counts. In "Second-3600" it is at index 6, and reading starts at 7; "Infinite,
  // Second-4100000000" gives 4100000000.
  return dash == text.npos ? std::nullopt : leadingDouble(std::string_view(text).substr(dash + 1));
}

void addLock(Dictionary& infos, const Node& discovery) {
  const std::optional<ActiveLock> lock = activeLockIn(discovery);
  // Set for both outcomes: false means that the reply reported no active lock, while a missing key
  // means that it held no lock discovery.
  infos.set(kQVIsLocked, lock.has_value());
  if (!lock) return;
  infos.set(kQVLockToken, lock->token);
  if (lock->ownerHref) infos.set(kQVLockOwner, innerMarkup(*lock->ownerHref));
  if (lock->timeout) infos.set(kQVLockTimeout, secondsIn(*lock->timeout));
}

/// A property that gives one entry, or none when it cannot be read.
struct Mapping {
  std::string_view property;
  const char* key;
  Value (*read)(const Node&);
};

// The first row that matches is used. Last-modified and creation dates have different readers
// because one is an HTTP date and the other an ISO date.
constexpr Mapping kMappings[] = {
    {kQVDisplayName, kQVDisplayName,
     [](const Node& node) -> Value { return OrvaneKitstringByURLUnquoting(node.textContent()); }},
    {kQVContentLength, kQVContentLength, lengthIn},
    {kQVLastModified, kQVLastModified,
     [](const Node& node) -> Value { return Date::fromHTTPText(trim(node.textContent())); }},
    {kQVDateCreated, kQVDateCreated,
     [](const Node& node) -> Value { return Date::fromISOText(trim(node.textContent())); }},
    {kQVContentType, kQVContentType, [](const Node& node) -> Value { return contentTypeIn(node); }},
    {OrvaneKitDAVXMLResourceTypeNodeName, kQVIsCollection,
     [](const Node& node) -> Value { return isCollectionType(node); }},
    {DAVXMLGetACLNodeName, kQVACL, [](const Node& node) -> Value { return accessListIn(node); }},
    {DAVXMLGPSNode, kQVGPSPrivilegeInfo, [](const Node& node) -> Value { return grantedPrivilegesIn(node); }},
    {kQVTarvikDoubleHeader, kQVTarvikDoubleHeader, innerMarkup},
};

}  // namespace

std::optional<Dictionary> _getQVProperties(const OrvaneKitDAVPropFindResponse& response,
                                           std::optional<std::string_view> path, bool keepUnmapped) {
  Dictionary infos;
  // The two extra places are for the entries made from the path.
  infos.reserve(response.properties().size() + 2);
  if (path) {
    infos.set(kQVURI, *path);
    // A fallback, set ahead of the loop so that a display name in the reply replaces it:
    // "/u/a.txt" first gives "a.txt".
    infos.set(kQVDisplayName, lastPathComponent(*path));
  }

  for (const auto& [name, property] : response.properties()) {
    if (const auto* mapping = std::ranges::find(kMappings, name, &Mapping::property); mapping != std::end(kMappings)) {
      infos.set(mapping->key, mapping->read(property));
    } else if (name == OrvaneKitDAVXMLLockDiscoveryNodeName) {
      addLock(infos, property);
    } else if (keepUnmapped && !infos.contains(name)) {  // A property without a namespace may be named like a key.
      infos.set(std::string(name), innerMarkup(property));
    }
  }
  // The access list was sent but gave no entry. The whole response is then given up, so that the
  // caller does not take it for one without an access list.
  if (response.propertyForKey(DAVXMLGetACLNodeName) && !infos.contains(kQVACL)) return std::nullopt;
  return infos;
}

std::string _rawData(const Node& node) {
  std::string markup;
  appendRawData(markup, node);
  return markup;
}

std::string_view _stripOuterTags(std::string_view markup) {
  const std::size_t opened = markup.find('>');
  const std::size_t closing = markup.rfind('<');
  // Without a ">", `opened` is `npos`, the largest value, so the second test covers that case too.
  // A ">" at 2 and a "<" at 4 leave the one character at 3.
  if (closing == markup.npos || opened > closing) return markup;
  return markup.substr(opened + 1, closing - opened - 1);
}

}  // namespace orvane
