// Reading a document into a tree, and finding one's way in it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/platform/XMLNode.h>

namespace orvane {

/// Parses from the first XML declaration on. Bytes without one are read in `encoding` when `prependDeclaration` is set,
/// and are otherwise refused. Null on failure, with the reason in `error`, which may be null.
XMLTree QV_parseXML(std::string_view bytes, bool prependDeclaration, Encoding encoding, std::string* error);

/// A tree is its top node. These four take a null pointer too.
inline const XMLNode* QV_treeGetNode(const XMLTree& tree) { return tree.get(); }
inline bool QV_treeIsElement(const XMLNode* tree) { return tree && tree->kind() == XMLNode::Kind::element; }
inline std::string_view QV_getElementName(const XMLNode* tree) { return tree ? tree->string() : ""; }
inline std::span<const XMLAttribute> QV_treeGetElementInfo(const XMLNode* tree) {
  return tree ? tree->attributes() : std::span<const XMLAttribute>();
}

/// The first child, or the next sibling, that is not white space, a comment or an instruction; null when there is none.
const XMLNode* firstContent(const XMLNode& parent);
const XMLNode* nextContent(const XMLNode& node);

/// The first element below `tree`, in document order, that has this name with or without a prefix, in any case.
const XMLNode* QV_findNamedElement(const XMLNode& tree, std::string_view name);

/// The text of `first` and the siblings after it, up to the next element; comments and instructions are passed over.
/// None when there is no text before that, or `first` is null.
std::optional<std::string> QV_copyXMLStringFromTree(const XMLNode* first);

}  // namespace orvane
