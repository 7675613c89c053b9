/*
 * Tells whether text can stand in XML at all, and escapes it for elements and attributes.
 */
#include "src/DAVRequest/XMLText.h"

#include <algorithm>

#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/Text.h"

namespace orvane {

bool isXMLText(std::string_view text) {
  // The parameter is unsigned, so that bytes of UTF-8 above 127 are not taken for controls.
  const auto isControl = [](unsigned char c) { return c < ' ' && c != '\t' && c != '\n' && c != '\r'; };
  return std::none_of(text.begin(), text.end(), isControl) && isValidUTF8(text) && text.find("\uFFFE") == text.npos &&
         text.find("\uFFFF") == text.npos;
}

std::string xmlElementText(std::string_view text) {
  // Quoting comes first, or it would escape the "&" of "&#13;".
  return replaceAll(OrvaneKitstringByXMLQuoting(text), "\r", "&#13;");
}

std::string xmlAttributeText(std::string_view text) {
  return replaceAll(replaceAll(xmlElementText(text), "\n", "&#10;"), "\t", "&#9;");
}

}  // namespace orvane
