#include <iterator>
#include <unordered_map>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>

#include "src/DAVRequest/XMLText.h"
#include "src/DAVRequest/XMLTreeStream.h"

namespace orvane {
namespace {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

XMLOptions treeOptions() {
  XMLOptions options;
  options.namespaceSeparator = kNamespaceSeparator;
  return options;
}

}  // namespace

/// Keeps the open elements, each followed by its finished children, on one stack. An element takes its children off
/// when it ends, and so allocates once.
class OrvaneKitDAVXMLTree::Builder : public XMLHandler {
 public:
  using Node = OrvaneKitDAVXMLNode;

  explicit Builder(const ChildHandler& takeChild) : _takeChild(takeChild) {}

  Node takeRoot() { return std::move(_stack.front()); }
  const Node& root() const { return _stack.front(); }

  void startElement(std::string_view name, std::span<const XMLAttribute> attributes) override {
    _open.push_back(_stack.size());
    Node& element = _stack.emplace_back(Node());
    element._name = sharedName(name);
    for (const XMLAttribute& attribute : attributes) element._attributes.emplace_back(attribute.name, attribute.value);
  }

  void endElement(std::string_view) override {
    const auto element = _stack.begin() + static_cast<std::ptrdiff_t>(_open.back());
    element->_children.assign(std::make_move_iterator(element + 1), std::make_move_iterator(_stack.end()));
    _stack.erase(element + 1, _stack.end());
    _open.pop_back();

    if (isHandingOver()) {
      _takeChild(std::move(_stack.back()));
      _stack.pop_back();
    }
  }

  void characters(std::string_view text) override {
    if (isHandingOver()) return;
    if (!_stack.back().isText()) _stack.push_back(Node());
    _stack.back()._content += text;
  }

 private:
  bool isHandingOver() const { return _takeChild && _open.size() == 1; }

  const std::shared_ptr<const Node::Name>& sharedName(std::string_view parsed) {
    if (const auto found = _names.find(parsed); found != _names.end()) return found->second;

    Node::Name name{std::string(parsed), {}, {}};
    if (const std::size_t separator = parsed.find(kNamespaceSeparator); separator != parsed.npos) {
      name.ns = parsed.substr(0, separator);
      name.local = parsed.substr(separator + 1);
      name.full.erase(separator, 1);
    }
    return _names.emplace(parsed, std::make_shared<Node::Name>(std::move(name))).first->second;
  }

  const ChildHandler& _takeChild;
  std::vector<Node> _stack;
  std::vector<std::size_t> _open;  // Positions in `_stack`.
  std::unordered_map<std::string, std::shared_ptr<const Node::Name>, TextHash, std::equal_to<>> _names;
};

OrvaneKitDAVXMLTree::OrvaneKitDAVXMLTree(std::string_view xmlData, const ChildHandler& takeChild) {
  Builder builder(takeChild);
  const std::optional<XMLError> error = parseXML(xmlData, builder, treeOptions());
  if (!error) _root = builder.takeRoot();
}

OrvaneKitDAVXMLTree::Stream::Stream(ChildHandler takeChild)
    : _takeChild(std::move(takeChild)),
      _builder(std::make_unique<Builder>(_takeChild)),
      _parser(*_builder, treeOptions()) {}

OrvaneKitDAVXMLTree::Stream::~Stream() = default;

bool OrvaneKitDAVXMLTree::Stream::parse(std::string_view piece) { return !_parser.parse(piece); }

bool OrvaneKitDAVXMLTree::Stream::finish(std::string_view lastPiece) { return !_parser.finish(lastPiece); }

const OrvaneKitDAVXMLNode& OrvaneKitDAVXMLTree::Stream::root() const { return _builder->root(); }

}  // namespace orvane
