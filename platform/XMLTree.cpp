/*
 * Builds a tree of nodes from the parser's events, with nodes, attributes and texts all in memory
 * that the root document owns. `_open` and `_lastChild` mark where the next node goes. Text waits
 * in `_pendingText` until another event shows that the run has ended, so each event that adds or
 * closes a node must flush it first.
 */
#include "platform/XMLTree.h"

#include <algorithm>
#include <memory_resource>
#include <new>
#include <utility>

#include <OrvaneKit/platform/Encoding.h>

#include "platform/Text.h"

namespace orvane {

/// The root, which owns the memory of all other nodes. Those need no destructor, so freeing a tree walks nothing.
class XMLDocument final : public XMLNode, public std::enable_shared_from_this<XMLDocument> {
 public:
  XMLDocument() : XMLNode(Kind::document) {}

  // Answers raw memory, in which the caller constructs. No destructor is ever run there, so `T`
  // must not depend on one.
  template <typename T>
  T* allocate(std::size_t count) {
    return static_cast<T*>(_memory.allocate(count * sizeof(T), alignof(T)));
  }

 private:
  std::pmr::monotonic_buffer_resource _memory;
};

namespace {

using Kind = XMLNode::Kind;

/// What the XML declaration names, when that is written in ASCII characters (XML 1.0, 4.3.3).
Encoding declaredEncoding(std::string_view document) {
  constexpr std::string_view kKeyword = "encoding";
  if (!document.starts_with("<?xml")) return Encoding::invalid;
  const std::string_view declaration = document.substr(0, document.find("?>"));
  const std::size_t keyword = declaration.find(kKeyword);
  if (keyword == declaration.npos) return Encoding::invalid;
  // From encoding="US-ASCII" standalone="no" the trim leaves US-ASCII" standalone="no, and the cut
  // at the first quote then leaves US-ASCII.
  const std::string_view rest = trim(declaration.substr(keyword + kKeyword.size()), " \t\r\n=\"'");
  return encodingNamed(rest.substr(0, rest.find_first_of("\"'")));
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

}  // namespace

std::optional<std::string_view> XMLNode::attribute(std::string_view name) const {
  for (const XMLAttribute& attribute : _attributes) {
    if (attribute.name == name) return attribute.value;
  }
  return std::nullopt;
}

// The pointer answered leads to this node but shares ownership of the root, so holding any one
// node keeps the whole tree alive. The cast relies on every topmost node being an `XMLDocument`
// held by a `shared_ptr`, as the builder makes it.
XMLTree XMLNode::share() const {
  const XMLNode* root = this;
  while (root->_parent) root = root->_parent;
  // A `Value` holds no pointer to const, and a node has nothing that could be changed through this one.
  return {static_cast<const XMLDocument*>(root)->shared_from_this(), const_cast<XMLNode*>(this)};
}

XMLTreeBuilder::XMLTreeBuilder() : _document(std::make_shared<XMLDocument>()), _open(_document.get()) {}

std::optional<XMLError> XMLTreeBuilder::parse(std::string_view document, bool isUTF8) {
  const XMLOptions asUTF8{.encoding = "UTF-8"};
  const Encoding encoding = isUTF8 ? Encoding::utf8 : declaredEncoding(document);
  if (encoding == Encoding::utf8) return parseXML(document, *this, asUTF8);

  // The parser knows few encodings. What cannot be converted for it, it judges by itself.
  const std::optional<std::string> converted = decodeText(document, encoding);
  // Converted text still declares its old encoding, which `asUTF8` overrides.
  return converted ? parseXML(*converted, *this, asUTF8) : parseXML(document, *this);
}

XMLTree XMLTreeBuilder::tree() const { return _document; }

void XMLTreeBuilder::appendCopy(const XMLNode& node) {
  if (node.kind() != Kind::element) return addNode(node.kind(), node.string());
  // The qualified calls pass by a subclass's overrides. They still count depth, which also bounds
  // this recursion, and copy all texts, so the source tree may go away afterwards.
  XMLTreeBuilder::startElement(node.string(), node.attributes());
  for (const XMLNode& child : node.children()) appendCopy(child);
  XMLTreeBuilder::endElement(node.string());
}

void XMLTreeBuilder::startElement(std::string_view name, std::span<const XMLAttribute> attributes) {
  // The 512th open element is accepted and the 513th refused.
  if (++_depth > kDeepestXMLNesting) throw XMLRefusal("elements are nested too deeply");
  addNode(Kind::element, name);
  // `addNode` has just made the new element `_lastChild`. It becomes the open one, with no child
  // yet.
  _open = std::exchange(_lastChild, nullptr);
  if (attributes.empty()) return;

  XMLAttribute* kept = _document->allocate<XMLAttribute>(attributes.size());
  _open->_attributes = {kept, attributes.size()};
  for (const XMLAttribute& attribute : attributes)
    new (kept++) XMLAttribute{keep(attribute.name), keep(attribute.value)};
}

void XMLTreeBuilder::endElement(std::string_view) {
  // Must come while the element is still open, or its last text would land in its parent.
  addPendingText();
  --_depth;
  // The closed element becomes its parent's last child again, so that the next node is linked
  // after it.
  _lastChild = std::exchange(_open, _open->_parent);
}

void XMLTreeBuilder::characters(std::string_view text) { _pendingText += text; }
// Keeps the text before the section in a node of its own.
void XMLTreeBuilder::startCDATA() { addPendingText(); }

void XMLTreeBuilder::endCDATA() {
  // Goes straight to `link`, since `addNode` would first turn the section's text into a text node.
  // An empty or blank section thus stays a CDATA node.
  link(Kind::cdataSection, _pendingText);
  _pendingText.clear();
}

void XMLTreeBuilder::comment(std::string_view text) { addNode(Kind::comment, text); }
void XMLTreeBuilder::documentType(std::string_view name) { addNode(Kind::documentType, name); }
void XMLTreeBuilder::undeclaredEntity(std::string_view name) { addNode(Kind::entityReference, name); }

void XMLTreeBuilder::processingInstruction(std::string_view target, std::string_view) {
  addNode(Kind::processingInstruction, target);
}

void XMLTreeBuilder::addNode(Kind kind, std::string_view string) {
  addPendingText();
  link(kind, string);
}

void XMLTreeBuilder::addPendingText() {
  if (_pendingText.empty()) return;
  const bool isBlank = std::all_of(_pendingText.begin(), _pendingText.end(), isWhiteSpace);
  link(isBlank ? Kind::whitespace : Kind::text, _pendingText);
  _pendingText.clear();
}

void XMLTreeBuilder::link(Kind kind, std::string_view string) {
  XMLNode* node = new (_document->allocate<XMLNode>(1)) XMLNode(kind);
  node->_string = keep(string);
  // The first node under `_open` becomes its first child; each later one becomes the next sibling
  // of the one before.
  node->_parent = _open;
  (_lastChild ? _lastChild->_nextSibling : _open->_firstChild) = node;
  _lastChild = node;
}

// The parser's texts are valid only during the event, so each is copied into the document's
// memory.
std::string_view XMLTreeBuilder::keep(std::string_view text) {
  if (text.empty()) return "";
  char* kept = _document->allocate<char>(text.size());
  return {kept, text.copy(kept, text.size())};
}

}  // namespace orvane
