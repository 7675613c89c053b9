/*
 * Gathers a document as text and encodes it only at the end, where a document that was refused or
 * cannot be encoded comes out as none.
 */
#include "webservices/XMLBuffer.h"

#include "platform/XMLCharacters.h"
#include "platform/XMLParser.h"

namespace orvane {

std::string_view QV_getIndentString(int depth) {
  constexpr std::string_view kWidest = "                              ";
  // Depth 3 gives 6 spaces, and from depth 15 on substr stops at the 30 that exist. A negative
  // depth is caught before the cast, which would turn it into a huge number.
  return depth < 0 ? kWidest : kWidest.substr(0, 2 * static_cast<std::size_t>(depth));
}

std::string xmlDeclaration(Encoding encoding) {
  return concat("<?xml version=\"1.0\" encoding=\"", ianaName(encoding).value_or("UTF-8"), "\"?>");
}

QV_XMLBuffer::QV_XMLBuffer(Encoding encoding) : _encoding(ianaName(encoding) ? encoding : Encoding::utf8) {
  addTo(0, xmlDeclaration(_encoding));
}

bool QV_XMLBuffer::admitsDepth(int depth) {
  // A refusal lasts, so smaller depths asked about later are turned down too.
  if (depth > kDeepestXMLNesting) refuse();
  return !_refused;
}

std::optional<Data> QV_XMLBuffer::copyData() const {
  if (_refused || !fitsXML(_text)) return std::nullopt;
  std::optional<std::string> bytes = encodeText(_text, _encoding);
  if (!bytes) return std::nullopt;
  return Data(std::move(*bytes));
}

}  // namespace orvane
