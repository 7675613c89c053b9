#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNSBag.h>
#include <OrvaneKit/DAVRequest/XMLNames.h>
#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// An XML element with all that it holds, or a run of text. Names are full names, such as "DAV:href"; prefixes exist
/// only in written text. A node is a value: a copy has children of its own. Any thread may read one that none changes.
///
///     OrvaneKitDAVXMLNode owner("DAV:owner");
///     owner.addChild(OrvaneKitDAVXMLNode("DAV:href")).addChild("mailto:ann@example.org");
class ORVANE_EXPORT OrvaneKitDAVXMLNode {
 public:
  /// Names and values. The name of a parsed attribute in a namespace is that namespace, a form feed and the local name.
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  explicit OrvaneKitDAVXMLNode(std::string name, Attributes attributes = {});

  static OrvaneKitDAVXMLNode textNode(std::string text);
  static OrvaneKitDAVXMLNode collectionNode() { return OrvaneKitDAVXMLNode(OrvaneKitDAVXMLCollectionNodeName); }

  bool isText() const { return !_name; }

  /// The views stay valid until the namespace or the local name is set. Those two are empty until then; the parser
  /// sets them for an element in a namespace.
  std::string_view name() const { return _name ? std::string_view(_name->full) : OrvaneKitDAVXMLTextNodeName; }
  std::string_view namespaceURI() const { return _name ? _name->ns : std::string_view(); }
  std::string_view localName() const { return _name ? _name->local : std::string_view(); }

  /// These three keep the first value that they are given.
  void setNamespace(std::string ns);
  void setLocalName(std::string localName);
  void setContent(std::string text);

  const Attributes& attributes() const { return _attributes; }
  void setAttributes(Attributes attributes) { _attributes = std::move(attributes); }
  std::optional<std::string_view> attribute(std::string_view name) const;

  /// In document order. The white space between parsed elements is among them, as text nodes.
  std::span<const OrvaneKitDAVXMLNode> children() const { return _children; }
  std::span<OrvaneKitDAVXMLNode> children() { return _children; }
  std::size_t childrenCount() const { return _children.size(); }

  /// Answers the child in its new place, where it stays until the next one is added.
  OrvaneKitDAVXMLNode& addChild(OrvaneKitDAVXMLNode child) { return _children.emplace_back(std::move(child)); }

  /// Adds a copy of the node that `value` holds as its object, or else the value's description as text.
  void addChild(const Value& value);

  /// The first descendant that `path` leads to, or null. A path is full names with "/@" between them, such as
  /// "DAV:locktoken/@DAV:href"; this node's own name is not among them.
  const OrvaneKitDAVXMLNode* simpleTraverseWithPath(std::string_view path) const;
  const OrvaneKitDAVXMLNode* simpleTraverseWithPathArray(std::span<const std::string_view> names,
                                                         std::size_t position = 0) const;

  /// The plain text inside the node.
  std::string textContent() const;

  /// The plain text inside the descendant at `path`; none when there is no such descendant.
  std::optional<std::string> textAtPath(std::string_view path) const;

  /// The markup inside the node. Each child element declares its own namespaces.
  std::string content() const;

  /// The node as markup. Without a bag it declares every namespace that it uses; with one, that is left to the caller.
  /// An element or attribute whose name has no namespace is left out.
  std::string OrvaneKitxmlStringWithBag(OrvaneKitDAVXMLNSBag* bag = nullptr) const;
  std::string description() const { return OrvaneKitxmlStringWithBag(); }

  /// A whole document. None when it holds text that `encoding`, or XML itself, cannot carry.
  std::optional<Data> dataUsingEncoding(Encoding encoding) const;

 private:
  friend class OrvaneKitDAVXMLTree;

  /// The elements of a parsed document share these, which keeps a large tree small.
  struct Name {
    std::string full;
    std::string ns;
    std::string local;
  };

  OrvaneKitDAVXMLNode() = default;

  void appendText(std::string& text) const;
  void appendMarkup(std::string& markup, OrvaneKitDAVXMLNSBag& bag, bool declaresNamespaces) const;

  std::shared_ptr<const Name> _name;  // Null for text.
  std::string _content;
  Attributes _attributes;
  std::vector<OrvaneKitDAVXMLNode> _children;
};

/// `value` as it is written among a node's children.
ORVANE_EXPORT std::string OrvaneKitxmlStringWithBag(const Value& value, OrvaneKitDAVXMLNSBag* bag = nullptr);

}  // namespace orvane
