#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNode.h>

#include "platform/Text.h"
#include "src/DAVRequest/XMLText.h"

namespace orvane {
namespace {

constexpr std::string_view kPathSeparator = "/@";

OrvaneKitDAVXMLNode nodeFor(const Value& value) {
  const auto node = value.ifObject<OrvaneKitDAVXMLNode>();
  return node ? *node : OrvaneKitDAVXMLNode::textNode(value.description());
}

}  // namespace

OrvaneKitDAVXMLNode::OrvaneKitDAVXMLNode(std::string name, Attributes attributes) : _attributes(std::move(attributes)) {
  if (name != OrvaneKitDAVXMLTextNodeName) _name = std::make_shared<Name>(Name{std::move(name), {}, {}});
}

OrvaneKitDAVXMLNode OrvaneKitDAVXMLNode::textNode(std::string text) {
  OrvaneKitDAVXMLNode node;
  node._content = std::move(text);
  return node;
}

void OrvaneKitDAVXMLNode::setNamespace(std::string ns) {
  if (_name && _name->ns.empty()) _name = std::make_shared<Name>(Name{_name->full, std::move(ns), _name->local});
}

void OrvaneKitDAVXMLNode::setLocalName(std::string localName) {
  if (_name && _name->local.empty()) _name = std::make_shared<Name>(Name{_name->full, _name->ns, std::move(localName)});
}

void OrvaneKitDAVXMLNode::setContent(std::string text) {
  if (_content.empty()) _content = std::move(text);
}

std::optional<std::string_view> OrvaneKitDAVXMLNode::attribute(std::string_view name) const {
  for (const auto& [key, value] : _attributes) {
    if (key == name) return value;
  }
  return std::nullopt;
}

void OrvaneKitDAVXMLNode::addChild(const Value& value) { addChild(nodeFor(value)); }

const OrvaneKitDAVXMLNode* OrvaneKitDAVXMLNode::simpleTraverseWithPath(std::string_view path) const {
  if (path.find(kPathSeparator) == path.npos) return simpleTraverseWithPathArray({&path, 1});
  return simpleTraverseWithPathArray(split(path, kPathSeparator));
}

const OrvaneKitDAVXMLNode* OrvaneKitDAVXMLNode::simpleTraverseWithPathArray(std::span<const std::string_view> names,
                                                                            std::size_t position) const {
  if (position >= names.size()) return this;
  for (const OrvaneKitDAVXMLNode& child : _children) {
    if (child.name() != names[position]) continue;
    if (const OrvaneKitDAVXMLNode* found = child.simpleTraverseWithPathArray(names, position + 1)) return found;
  }
  return nullptr;
}

std::string OrvaneKitDAVXMLNode::textContent() const {
  std::string text;
  appendText(text);
  return text;
}

std::optional<std::string> OrvaneKitDAVXMLNode::textAtPath(std::string_view path) const {
  const OrvaneKitDAVXMLNode* node = simpleTraverseWithPath(path);
  if (!node) return std::nullopt;
  return node->textContent();
}

std::string OrvaneKitDAVXMLNode::content() const {
  if (isText()) return description();
  std::string markup;
  for (const OrvaneKitDAVXMLNode& child : _children) markup += child.description();
  return markup;
}

std::string OrvaneKitDAVXMLNode::OrvaneKitxmlStringWithBag(OrvaneKitDAVXMLNSBag* bag) const {
  OrvaneKitDAVXMLNSBag ownBag;
  std::string markup;
  appendMarkup(markup, bag ? *bag : ownBag, !bag);
  return markup;
}

std::optional<Data> OrvaneKitDAVXMLNode::dataUsingEncoding(Encoding encoding) const {
  const std::string document =
      concat("<?xml version=\"1.0\" encoding=\"", ianaName(encoding).value_or(""), "\" ?>\n", description());
  std::optional<std::string> bytes = fitsXML(document) ? encodeText(document, encoding) : std::nullopt;
  if (!bytes) return std::nullopt;
  return Data(std::move(*bytes));
}

void OrvaneKitDAVXMLNode::appendText(std::string& text) const {
  if (isText()) text += _content;
  for (const OrvaneKitDAVXMLNode& child : _children) child.appendText(text);
}

void OrvaneKitDAVXMLNode::appendMarkup(std::string& markup, OrvaneKitDAVXMLNSBag& bag, bool declaresNamespaces) const {
  if (isText()) {
    markup += xmlElementText(_content);
    return;
  }

  if (!_name->ns.empty()) bag.registerLocalNSTag(_name->full, _name->ns);
  const std::optional<std::string> tag = bag.tagForNSTag(_name->full);
  if (!tag) return;

  append(markup, '<', *tag);
  const std::size_t endOfTag = markup.size();
  for (const auto& [name, value] : _attributes) {
    if (const auto prefixed = bag.tagForNSTag(name))
      append(markup, ' ', *prefixed, "=\"", xmlAttributeText(value), '"');
  }

  if (_children.empty()) {
    markup += "/>";
  } else {
    markup += '>';
    for (const OrvaneKitDAVXMLNode& child : _children) child.appendMarkup(markup, bag, false);
    append(markup, "</", withoutAttributeText(*tag), '>');
  }

  // Only now does the bag know every namespace that is used below.
  if (declaresNamespaces && !bag.allXMLNSAttributes().empty()) markup.insert(endOfTag, ' ' + bag.allXMLNSAttributes());
}

std::string OrvaneKitxmlStringWithBag(const Value& value, OrvaneKitDAVXMLNSBag* bag) {
  return nodeFor(value).OrvaneKitxmlStringWithBag(bag);
}

}  // namespace orvane
