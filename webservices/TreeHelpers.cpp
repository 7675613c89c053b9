/*
 * Turns received bytes into an XML tree and finds elements and text in it. QV_parseXML looks for a
 * declaration first in the bytes as they came, then in the decoded text, and failing both may
 * supply one itself; whatever gets parsed goes through buildTree, which turns a parse failure into
 * a null tree and a message. The search functions answer pointers into the tree, so they are good
 * only as long as the tree lives.
 */
#include "webservices/TreeHelpers.h"

#include <new>

#include "platform/ByteOrderMarks.h"
#include "platform/XMLTree.h"
#include "webservices/Codecs.h"
#include "webservices/Debug.h"
#include "webservices/XMLBuffer.h"

namespace orvane {
namespace {

using Kind = XMLNode::Kind;

constexpr std::string_view kDeclarationStart = "<?xml";

// In `<?pi?><?XML` the hit at 0 fails the comparison, and the search from 1 on finds the
// declaration at 6. Answers npos when there is none.
std::size_t findDeclaration(std::string_view bytes) {
  std::size_t start = bytes.find("<?");
  while (start != bytes.npos && !equalsIgnoringCase(bytes.substr(start, kDeclarationStart.size()), kDeclarationStart)) {
    start = bytes.find("<?", start + 1);
  }
  return start;
}

XMLTree failWith(std::string text, std::string* error) {
  if (error) *error = std::move(text);
  return nullptr;
}

XMLTree buildTree(std::string_view document, bool isUTF8, std::string* error) try {
  XMLTreeBuilder builder;
  const std::optional<XMLError> failure = builder.parse(document, isUTF8);
  if (!failure) return builder.tree();
  std::string text = concat(failure->description.empty() ? "Unknown parse error" : failure->description, " (line ",
                            failure->line, ", pos ", failure->position, ", status ", failure->status, ')');
  QV_wsPrintf("XML Parse error occurred: ", text, '\n');
  return failWith(std::move(text), error);
} catch (const std::bad_alloc&) {
  return failWith("Can't even create parser for errors", error);
}

/// `document` starts with a declaration whose "xml" may be in any case, which the parser would not take.
XMLTree buildDeclaredTree(std::string_view document, bool isUTF8, std::string* error) {
  if (document.starts_with(kDeclarationStart)) return buildTree(document, isUTF8, error);
  // The replacement is as long as what it replaces, so positions in a parse error still fit
  // `document`.
  return buildTree(concat(kDeclarationStart, document.substr(kDeclarationStart.size())), isUTF8, error);
}

bool isAside(const XMLNode& node) { return node.kind() == Kind::comment || node.kind() == Kind::processingInstruction; }

const XMLNode* contentFrom(const XMLNode* node) {
  while (node && (node->kind() == Kind::whitespace || isAside(*node))) node = node->nextSibling();
  return node;
}

}  // namespace

XMLTree QV_parseXML(std::string_view bytes, bool prependDeclaration, Encoding encoding, std::string* error) {
  if (error) error->clear();
  if (const std::size_t start = findDeclaration(bytes); start != bytes.npos) {
    return buildDeclaredTree(bytes.substr(start), false, error);
  }

  // A declaration in UTF-16 shows only once the bytes are decoded.
  if (startsWithUTF16Mark(bytes)) encoding = Encoding::utf16;
  const std::optional<std::string> decoded = decodeText(bytes, ianaName(encoding) ? encoding : Encoding::utf8);
  // If decoding fails, the raw bytes are used, and `decoded.has_value()` below keeps them from
  // being passed off as UTF-8.
  const std::string_view text = withoutUTF8Mark(decoded ? *decoded : bytes);
  if (const std::size_t start = findDeclaration(text); start != text.npos) {
    return buildDeclaredTree(text.substr(start), true, error);
  }

  if (!prependDeclaration) return failWith("No valid XML data in response", error);
  return buildTree(concat(xmlDeclaration(encoding), "\r\n", text), decoded.has_value(), error);
}

const XMLNode* firstContent(const XMLNode& parent) { return contentFrom(parent.firstChild()); }
const XMLNode* nextContent(const XMLNode& node) { return contentFrom(node.nextSibling()); }

// Depth first: a child is compared before its descendants, which gives document order. `tree`
// itself is not compared.
const XMLNode* QV_findNamedElement(const XMLNode& tree, std::string_view name) {
  for (const XMLNode& child : tree.children()) {
    if (!QV_treeIsElement(&child)) {
      traceLine("QV_findNamedElement: Ignoring type ", static_cast<int>(child.kind()), '\n');
      continue;
    }
    const std::string_view whole = child.string();
    // Without a colon, find() gives npos, and npos + 1 wraps to 0, so the whole name is compared
    // again. For `soap:Body` it gives 4, and the comparison starts at 5 with `Body`.
    if (equalsIgnoringCase(whole, name) || equalsIgnoringCase(whole.substr(whole.find(':') + 1), name)) return &child;
    if (const XMLNode* found = QV_findNamedElement(child, name)) return found;
  }
  return nullptr;
}

std::optional<std::string> QV_copyXMLStringFromTree(const XMLNode* first) {
  std::optional<std::string> text;
  for (const XMLNode& node : XMLNode::Siblings(first)) {
    if (isAside(node)) continue;
    if (node.kind() == Kind::element || node.kind() == Kind::document || node.kind() == Kind::documentType) {
      traceLine("strange node in the middle of a string: ", static_cast<int>(node.kind()), '\n');
      break;
    }
    // Set before anything is appended, so an empty text node yields an empty string and not none.
    // White space nodes count as text here.
    if (!text) text.emplace();
    if (node.kind() == Kind::entityReference) {
      *text += QV_decodeEntityReference(node.string());
    } else {
      *text += node.string();
    }
  }
  return text;
}

}  // namespace orvane
