#include "webservices/Debug.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/PropertyList.h"
#include "platform/System.h"
#include "webservices/XMLBuffer.h"

namespace orvane {
namespace {

std::string_view nameOf(XMLNode::Kind kind) {
  constexpr std::string_view kNames[] = {
      "kZRXMLNodeTypeDocument",        "kZRXMLNodeTypeElement",      "kZRXMLNodeTypeProcessingInstruction",
      "kZRXMLNodeTypeComment",         "kZRXMLNodeTypeText",         "kZRXMLNodeTypeCDATASection",
      "kZRXMLNodeTypeEntityReference", "kZRXMLNodeTypeDocumentType", "kZRXMLNodeTypeWhitespace"};
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kNames) ? kNames[index] : "??unknown node type??";
}

void dumpAttributes(std::span<const XMLAttribute> attributes, std::string_view indent) {
  QV_wsPrintf(indent, "[ -- ", attributes.size(), " ATTRIBUTES --\n");
  for (const auto& [name, value] : attributes) QV_wsPrintf(indent, "{ ", name, ": ", value, " }\n");
  QV_wsPrintf(indent, "]\n");
}

}  // namespace

std::atomic<std::int32_t> QV_gWSDebug = 0;
std::atomic<std::int32_t> QV_gWSDebugVerbose = 0;

void QV_wsInitStatics() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (std::getenv("WSDebug")) QV_gWSDebug = 1;
    if (std::getenv("WSDebugVerbose")) QV_gWSDebugVerbose = 1;
  });
}

void writeDebugLine(std::string_view text) { logLine("WS (", processIdentifier(), "): ", text); }

void QV_wsDumpDict(std::string_view label, const Dictionary& dictionary) {
  constexpr std::string_view kRule = "\n--------------\n";
  QV_wsPrintf(label, " ---", kRule, writeXMLPropertyList(dictionary).value_or(""), kRule);
}

void QV_dumpXMLTree(const XMLNode& tree, int depth) {
  const std::string_view indent = QV_getIndentString(depth);
  for (const XMLNode& node : tree.children()) {
    QV_wsPrintf(indent, " - ", pointerText(&node), ": type ", nameOf(node.kind()), ", name '", node.string(), "'\n");
    if (!node.attributes().empty()) dumpAttributes(node.attributes(), indent);
    QV_dumpXMLTree(node, depth + 1);
  }
}

std::string QV_prettyPrintXML(std::string_view bytes, Encoding encoding) {
  std::optional<std::string> text = decodeText(bytes, encoding);
  if (!text) text = decodeText(bytes, Encoding::isoLatin1).value_or("");
  std::ranges::replace(*text, '\r', '\n');
  return std::move(*text);
}

}  // namespace orvane
