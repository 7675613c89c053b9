// Text on its way into an XML document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

/// Whether a document can carry `text`. Not even a character reference can stand for most control characters, for
/// U+FFFE or U+FFFF, or for bytes that are not UTF-8 (XML 1.0, 2.2).
bool fitsXML(std::string_view text);

/// Escapes "&", "<", ">" and the ASCII characters in `others`: each by its entity if it has one, else by its number.
/// A parser reads a bare carriage return as a line feed (XML 1.0, 2.11).
std::string escapeXML(std::string_view text, std::string_view others);

/// The character that one of the five predefined entities stands for (XML 1.0, 4.6).
std::optional<char> characterOfEntity(std::string_view name);

}  // namespace orvane
