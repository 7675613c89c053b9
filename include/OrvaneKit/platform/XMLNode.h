#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

struct XMLAttribute {
  std::string_view name;
  std::string_view value;
};

class XMLNode;

/// A node that keeps its whole document alive. A `Value` gives it back through `asObject<XMLNode>()`.
using XMLTree = std::shared_ptr<XMLNode>;

/// A node of a parsed document. It is immutable and any thread may read it. Names are as the document writes them,
/// prefixes included; texts are UTF-8. Nodes and their texts are valid for as long as the document lives.
class ORVANE_EXPORT XMLNode {
 public:
  enum class Kind {
    document,
    element,
    processingInstruction,
    comment,
    text,
    cdataSection,
    entityReference,  ///< Only to an entity that the document does not declare; all others are resolved into text.
    documentType,
    whitespace,  ///< A text of nothing but white space.
  };

  /// A node and the siblings after it. It is its own iterator.
  class Siblings {
   public:
    explicit Siblings(const XMLNode* first) : _node(first) {}

    Siblings begin() const { return *this; }
    std::default_sentinel_t end() const { return {}; }
    const XMLNode& operator*() const { return *_node; }
    Siblings& operator++() { return *this = Siblings(_node->_nextSibling); }
    bool operator==(std::default_sentinel_t) const { return !_node; }

   private:
    const XMLNode* _node;
  };

  XMLNode(const XMLNode&) = delete;
  XMLNode& operator=(const XMLNode&) = delete;

  Kind kind() const { return _kind; }

  /// The name of an element, entity or document type; the target of an instruction; the characters of anything else.
  std::string_view string() const { return _string; }

  /// In document order, "xmlns" attributes included.
  std::span<const XMLAttribute> attributes() const { return _attributes; }

  /// The value of the attribute with exactly this name.
  std::optional<std::string_view> attribute(std::string_view name) const;

  /// Null where there is none.
  const XMLNode* firstChild() const { return _firstChild; }
  const XMLNode* nextSibling() const { return _nextSibling; }
  const XMLNode* parent() const { return _parent; }

  Siblings children() const { return Siblings(_firstChild); }

  /// This node, for keeping.
  XMLTree share() const;

 protected:
  explicit XMLNode(Kind kind) : _kind(kind) {}

 private:
  friend class XMLTreeBuilder;

  Kind _kind;
  std::string_view _string;
  std::span<const XMLAttribute> _attributes;
  XMLNode* _firstChild = nullptr;
  XMLNode* _nextSibling = nullptr;
  XMLNode* _parent = nullptr;
};

}  // namespace orvane
