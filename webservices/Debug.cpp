/*
 * Writes the diagnostics of the web-services core: lines, dictionaries and XML trees. Two atomic
 * switches, filled once from the environment, decide whether the log templates of the header write
 * anything, while the dump functions write regardless. Both tree dumps share one recursive walk,
 * and the one for replies masks what is not structure.
 */
#include "webservices/Debug.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <OrvaneKit/platform/HTTPMessage.h>

#include "platform/PropertyList.h"
#include "platform/System.h"
#include "webservices/TreeHelpers.h"
#include "webservices/XMLBuffer.h"

namespace orvane {
namespace {

std::string_view nameOf(XMLNode::Kind kind) {
  // The order has to follow that of the enumerators, as the kind serves as the index. A kind past
  // the end gets the fallback text.
  constexpr std::string_view kNames[] = {
      "kZRXMLNodeTypeDocument",        "kZRXMLNodeTypeElement",      "kZRXMLNodeTypeProcessingInstruction",
      "kZRXMLNodeTypeComment",         "kZRXMLNodeTypeText",         "kZRXMLNodeTypeCDATASection",
      "kZRXMLNodeTypeEntityReference", "kZRXMLNodeTypeDocumentType", "kZRXMLNodeTypeWhitespace"};
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kNames) ? kNames[index] : "??unknown node type??";
}

/// Whether a reply's node tells of its structure only. Any value may be a password, and nothing marks it as one.
bool isStructure(const XMLNode& node) {
  if (QV_treeIsElement(&node)) return true;
  // The walk passes only children of some node, so a parent exists here. The text of a "name" in a
  // "member" is a field's name and is shown.
  const XMLNode& parent = *node.parent();
  return parent.string() == "name" && QV_getElementName(parent.parent()) == "member";
}

bool isStructure(const XMLAttribute& attribute) {
  // Without a colon, `find` gives `npos`, and adding 1 wraps to 0, which keeps the whole name.
  const std::string_view localName = attribute.name.substr(attribute.name.find(':') + 1);
  return attribute.name.starts_with("xmlns") || localName == "type" || localName == "arrayType";
}

void dumpChildren(const XMLNode& tree, int depth, bool masksValues) {
  const std::string_view indent = QV_getIndentString(depth);
  const auto shown = [masksValues](const auto& part, std::string_view text) {
    return masksValues && !isStructure(part) ? kMaskedSecret : text;
  };
  // The walk starts below `tree`, so the root itself is not written.
  for (const XMLNode& node : tree.children()) {
    QV_wsPrintf(indent, " - ", pointerText(&node), ": type ", nameOf(node.kind()), ", name '",
                shown(node, node.string()), "'\n");
    if (!node.attributes().empty()) {
      QV_wsPrintf(indent, "[ -- ", node.attributes().size(), " ATTRIBUTES --\n");
      for (const XMLAttribute& attribute : node.attributes()) {
        QV_wsPrintf(indent, "{ ", attribute.name, ": ", shown(attribute, attribute.value), " }\n");
      }
      QV_wsPrintf(indent, "]\n");
    }
    dumpChildren(node, depth + 1, masksValues);
  }
}

}  // namespace

std::atomic<std::int32_t> QV_gWSDebug = 0;
std::atomic<std::int32_t> QV_gWSDebugVerbose = 0;

void QV_wsInitStatics() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Being set is what counts: a variable with the value "0" turns its switch on too.
    if (std::getenv("WSDebug")) QV_gWSDebug = 1;
    if (std::getenv("WSDebugVerbose")) QV_gWSDebugVerbose = 1;
  });
}

void writeDebugLine(std::string_view text) { logLine("WS (", processIdentifier(), "): ", text); }

void QV_wsDumpDict(std::string_view label, const Dictionary& dictionary) {
  constexpr std::string_view kRule = "\n--------------\n";
  QV_wsPrintf(label, " ---", kRule, writeXMLPropertyList(dictionary).value_or(""), kRule);
}

void QV_dumpXMLTree(const XMLNode& tree, int depth) { dumpChildren(tree, depth, /*masksValues=*/false); }

void dumpReplyTree(const XMLNode& reply) { dumpChildren(reply, 0, /*masksValues=*/true); }

std::string QV_prettyPrintXML(std::string_view bytes, Encoding encoding) {
  std::optional<std::string> text = decodeText(bytes, encoding);
  // Bytes that do not fit the stated encoding are read again as Latin-1, which has a character for
  // each byte.
  if (!text) text = decodeText(bytes, Encoding::isoLatin1).value_or("");
  // A carriage return with a line feed after it becomes two line feeds.
  std::ranges::replace(*text, '\r', '\n');
  return std::move(*text);
}

}  // namespace orvane
