// Text on its way into an XML document, where it must read back as what it was.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

/// What the parser puts between a namespace and a local name. No document can hold this character.
inline constexpr char kNamespaceSeparator = '\f';

/// Whether `text` is UTF-8 and holds only characters that a document can carry (XML 1.0, 2.2).
bool isXMLText(std::string_view text);

/// Escapes markup, and the carriage return, which a parser would turn into a line feed (XML 1.0, 2.11).
std::string xmlElementText(std::string_view text);

/// Also escapes the white space that a parser would turn into spaces (XML 1.0, 3.3.3).
std::string xmlAttributeText(std::string_view text);

/// "DAV:acl" for "DAV:acl include=\"inheritance-type\"".
inline std::string_view withoutAttributeText(std::string_view name) {
  return name.substr(0, name.find_first_of(" \t\r\n"));
}

}  // namespace orvane
