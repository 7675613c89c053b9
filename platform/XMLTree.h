// Builds trees of `XMLNode`s. A document's nodes and texts share a few large blocks of memory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/XMLNode.h>

#include "platform/XMLParser.h"

namespace orvane {

class XMLDocument;

/// Builds one document. A subclass changes what is built by overriding events and passing on others in their place.
/// Whatever it does, no tree gets deeper than `kDeepestXMLNesting`: opening one more element throws `XMLRefusal`.
class XMLTreeBuilder : public XMLHandler {
 public:
  XMLTreeBuilder();

  /// Parses `document` into this builder. It may declare any encoding that `Encoding` knows, unless the caller knows
  /// better and says that it `isUTF8`.
  [[nodiscard]] std::optional<XMLError> parse(std::string_view document, bool isUTF8 = false);

  /// The document node.
  XMLTree tree() const;

  /// Adds a deep copy of `node`, which is no document node, to the open element. No override sees the copied nodes.
  void appendCopy(const XMLNode& node);

  void startElement(std::string_view name, std::span<const XMLAttribute> attributes) override;
  void endElement(std::string_view name) override;
  void characters(std::string_view text) override;
  void startCDATA() override;
  void endCDATA() override;
  void comment(std::string_view text) override;
  void processingInstruction(std::string_view target, std::string_view data) override;
  void documentType(std::string_view name) override;
  void undeclaredEntity(std::string_view name) override;

 private:
  void addNode(XMLNode::Kind kind, std::string_view string);
  void addPendingText();
  void link(XMLNode::Kind kind, std::string_view string);
  std::string_view keep(std::string_view text);

  std::shared_ptr<XMLDocument> _document;
  XMLNode* _open;                 // The element, or the document, that receives nodes.
  XMLNode* _lastChild = nullptr;  // Of _open.
  int _depth = 0;
  std::string _pendingText;
};

}  // namespace orvane
