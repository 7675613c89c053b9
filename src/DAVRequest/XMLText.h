// Text on its way into an XML document, where it must read back as what it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/XMLCharacters.h"

namespace orvane {

/// What the parser puts between a namespace and a local name. No document can hold this character.
inline constexpr char kNamespaceSeparator = '\f';

/// Escapes markup, and the carriage return, which a parser would turn into a line feed (XML 1.0, 2.11).
inline std::string xmlElementText(std::string_view text) { return escapeXML(text, "\"\r"); }

/// Also escapes the white space that a parser would turn into spaces (XML 1.0, 3.3.3).
inline std::string xmlAttributeText(std::string_view text) { return escapeXML(text, "\"\r\n\t"); }

/// "DAV:acl" for "DAV:acl include=\"inheritance-type\"".
inline std::string_view withoutAttributeText(std::string_view name) {
  return name.substr(0, name.find_first_of(" \t\r\n"));
}

}  // namespace orvane
