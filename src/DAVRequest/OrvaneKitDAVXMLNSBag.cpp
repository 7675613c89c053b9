#include <algorithm>
#include <set>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNSBag.h>
#include <OrvaneKit/DAVRequest/XMLNames.h>
#include <OrvaneKit/platform/Guarded.h>

#include "platform/Text.h"
#include "src/DAVRequest/XMLText.h"

namespace orvane {
namespace {

using NSTag = OrvaneKit_DAVXMLNSTag;

/// It is always bound to "xml", and no other prefix may be (Namespaces in XML 1.0, 3).
constexpr std::string_view kXMLNamespace = "http://www.w3.org/XML/1998/namespace";

struct Registry {
  std::map<std::string, NSTag, std::less<>> names;
  std::set<std::string> namespaces{OrvaneKitDAVWebDAVNameSpace, OrvaneKitTarvikWebDAVNameSpace,
                                   OrvaneKitDAVOrvaneKitNameSpace, OrvaneKitDAVRequestInstructionNameSpace};
};

Guarded<Registry>& registry() {
  static auto* const shared = new Guarded<Registry>;
  return *shared;
}

NSTag tagIn(std::string_view ns, std::string_view name) {
  return {std::string(ns), std::string(name.substr(ns.size()))};
}

/// The length of the namespace that the spelling of `name` suggests; 0 when it suggests none.
std::size_t apparentNamespaceLength(std::string_view name) {
  name = withoutAttributeText(name);
  for (const char separator : {'/', ':'}) {
    const std::size_t position = name.rfind(separator);
    if (position != name.npos && position + 1 < name.size()) return position + 1;
  }
  return 0;
}

}  // namespace

void OrvaneKitDAVXMLNSBag::registerNSTags(const std::vector<std::string>& names, const std::string& ns) {
  registry().with([&](Registry& known) {
    known.namespaces.insert(ns);
    for (const std::string& name : names) {
      if (ns.size() <= name.size()) known.names.insert_or_assign(name, tagIn(ns, name));
    }
  });
}

std::optional<NSTag> OrvaneKitDAVXMLNSBag::_smartTagForTag(std::string_view name) {
  // The name of a parsed attribute tells where its namespace ends.
  if (const std::size_t end = name.find(kNamespaceSeparator); end != name.npos) {
    return NSTag{std::string(name.substr(0, end)), std::string(name.substr(end + 1))};
  }

  return registry().with([&](const Registry& known) -> std::optional<NSTag> {
    if (const auto found = known.names.find(name); found != known.names.end()) return found->second;
    std::size_t length = apparentNamespaceLength(name);
    for (const std::string& ns : known.namespaces) {
      if (ns.size() < name.size() && name.starts_with(ns)) length = std::max(length, ns.size());
    }
    if (length == 0) return std::nullopt;
    return tagIn(name.substr(0, length), name);
  });
}

std::optional<std::string> OrvaneKitDAVXMLNSBag::namespaceForTag(std::string_view name) {
  std::optional<NSTag> tag = _smartTagForTag(name);
  if (!tag) return std::nullopt;
  return std::move(tag->ns);
}

void OrvaneKitDAVXMLNSBag::registerLocalNSTag(std::string_view name, std::string_view ns) {
  if (ns.size() > name.size()) return;
  if (const auto found = _tagObjects.find(name); found != _tagObjects.end() && found->second.ns == ns) return;
  _tagObjects.insert_or_assign(std::string(name), tagIn(ns, name));
  _tagMapping.erase(std::string(name));
}

std::optional<std::string> OrvaneKitDAVXMLNSBag::tagForNSTag(std::string_view name) {
  if (const auto cached = _tagMapping.find(name); cached != _tagMapping.end()) return cached->second;

  const auto own = _tagObjects.find(name);
  const std::optional<NSTag> tag = own != _tagObjects.end() ? own->second : _smartTagForTag(name);
  if (!tag) return std::nullopt;
  return _tagMapping.emplace(name, concat(prefixFor(tag->ns), ':', tag->tag)).first->second;
}

std::string OrvaneKitDAVXMLNSBag::prefixFor(const std::string& ns) {
  if (ns == kXMLNamespace) return "xml";
  const auto [entry, isNew] = _prefixes.try_emplace(ns, concat('x', _prefixes.size()));
  if (isNew) {
    append(_declarations, _declarations.empty() ? "" : " ", "xmlns:", entry->second, "=\"", xmlAttributeText(ns), '"');
  }
  return entry->second;
}

}  // namespace orvane
