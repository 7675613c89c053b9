#include "src/TrackingCache/QVTruthFeed.h"

#include <map>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/TrackingCache/TrackingKeys.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Text.h"
#include "src/Session/SessionPaths.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

constexpr char kAtomNamespaceURI[] = "http://www.w3.org/2005/Atom";

constexpr char FEED_ELEM_NAME[] = "feed";
constexpr char ENTRY_ELEM_NAME[] = "entry";
constexpr char LINK_ELEM_NAME[] = "link";
constexpr char GUID_ELEM_NAME[] = "id";
constexpr char VERSION_ELEM_NAME[] = "version";
constexpr char ISCOLLECTION_ELEM_NAME[] = "iscollection";
constexpr char CLIENTID_ELEM_NAME[] = "clientid";
constexpr char HREF_ATTR_NAME[] = "href";
constexpr char CONTENT_VERSION_ATTR_NAME[] = "content";
constexpr char PROPS_VERSION_ATTR_NAME[] = "props";
constexpr std::string_view GUID_PREFIX_TO_STRIP = "urn:uuid:";

/// The service quotes these paths twice.
void readLocation(const Node& link, Dictionary& entry) {
  const std::optional<URL> url = URL::parse(link.attribute(HREF_ATTR_NAME).value_or(""));
  if (!url || url->escapedPath().empty()) return;
  entry.set(kQVLocation, OrvaneKitstringByURLUnquoting(pathWithoutOwner(url->path())));
}

/// Without the white space around it, which the header of the next query could not carry.
std::string guidIn(std::string_view text) {
  const std::size_t prefix = text.find(GUID_PREFIX_TO_STRIP);
  return std::string(trim(prefix == text.npos ? text : text.substr(prefix + GUID_PREFIX_TO_STRIP.size())));
}

void readVersion(std::optional<std::string_view> text, const char* key, Dictionary& entry) {
  if (text) entry.set(key, leadingInteger(*text, 0).value_or(0));
}

/// Answers whether `element` is one of those that have a member of their own in a truth entry.
bool readMember(const Node& element, Dictionary& entry) {
  const std::string_view name = element.localName();
  const bool isTheServices = element.namespaceURI() == QVTruthFeedNamespaceURI;
  if (name == LINK_ELEM_NAME) {
    readLocation(element, entry);
  } else if (name == GUID_ELEM_NAME) {
    entry.set(kQVGuid, guidIn(element.textContent()));
  } else if (isTheServices && name == VERSION_ELEM_NAME) {
    readVersion(element.attribute(CONTENT_VERSION_ATTR_NAME), kQVContentVersion, entry);
    readVersion(element.attribute(PROPS_VERSION_ATTR_NAME), kQVPropertiesVersion, entry);
  } else if (isTheServices && name == ISCOLLECTION_ELEM_NAME) {
    entry.set(kQVIsCollection, leadingInteger(element.textContent()) == 1);
  } else if (isTheServices && name == CLIENTID_ELEM_NAME) {
    entry.set(kQVClientId, element.textContent());
  } else {
    return false;
  }
  return true;
}

Dictionary truthEntryOf(const Node& node, std::string_view feedNamespace) {
  Dictionary entry;
  std::map<std::string_view, Dictionary> byNamespace;
  for (const Node& child : node.children()) {
    if (child.localName().empty() || readMember(child, entry) || child.namespaceURI() == feedNamespace) continue;
    byNamespace[child.namespaceURI()].set(std::string(child.localName()), child.textContent());
  }

  Dictionary properties;
  for (auto& [uri, texts] : byNamespace) properties.set(std::string(uri), std::move(texts));
  entry.set(kQVProperties, std::move(properties));
  return entry;
}

}  // namespace

QVTruthFeed::QVTruthFeed(std::string_view data) {
  // The entries are read as they are parsed, before the root can be asked for its namespace.
  const std::optional<std::string> feedNamespace = read(data, kAtomNamespaceURI);
  if (feedNamespace && *feedNamespace != kAtomNamespaceURI) read(data, *feedNamespace);
}

std::optional<std::string> QVTruthFeed::read(std::string_view data, std::string_view feedNamespace) {
  Array entries;
  const OrvaneKitDAVXMLTree tree(data, [&](Node&& child) {
    if (child.localName() == ENTRY_ELEM_NAME) entries.emplace_back(truthEntryOf(child, feedNamespace));
  });
  if (!tree.root() || tree.root()->localName() != FEED_ELEM_NAME) return std::nullopt;
  _resources = std::move(entries);
  return std::string(tree.root()->namespaceURI());
}

}  // namespace orvane
