// Escaping text for XML, and decoding the references that the comments service leaves in its texts.
#include <algorithm>
#include <charconv>

#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/platform/Encoding.h>

#include "platform/Text.h"

namespace orvane {
namespace {

constexpr char kLineEndMarker[] = "_$CR_NL$_";

/// HTML 4.01's names for the characters from `kFirstNamed` on.
constexpr char32_t kFirstNamed = 0xA0;
constexpr std::string_view kLatin1Names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
static_assert(std::size(kLatin1Names) == 96);

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kPastSurrogates = 0xE000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

/// The number that the reference at the start of `text` stands for. Only with one does `text` move past it.
std::optional<char32_t> takeReference(std::string_view& text) {
  const std::size_t end = text.starts_with('&') ? text.find_first_of("&;", 1) : text.npos;
  if (end == text.npos || text[end] != ';') return std::nullopt;
  std::string_view name = text.substr(1, end - 1);

  std::uint32_t number = 0;
  if (name.starts_with('#')) {
    const bool isHexadecimal = name.starts_with("#x") || name.starts_with("#X");
    name.remove_prefix(isHexadecimal ? 2 : 1);
    const auto [rest, error] = std::from_chars(name.begin(), name.end(), number, isHexadecimal ? 16 : 10);
    if (error != std::errc() || rest != name.end()) return std::nullopt;
  } else {
    const auto* const known = std::find(std::begin(kLatin1Names), std::end(kLatin1Names), name);
    if (known == std::end(kLatin1Names)) return std::nullopt;
    number = kFirstNamed + static_cast<std::uint32_t>(known - kLatin1Names);
  }
  text.remove_prefix(end + 1);
  return number;
}

/// Like `takeReference`, but only for a character. Some writers give one beyond U+FFFF as its two UTF-16 halves.
std::optional<char32_t> takeCharacterReference(std::string_view& text) {
  std::string_view rest = text;
  std::optional<char32_t> character = takeReference(rest);
  if (!character || *character > kLastCodePoint) return std::nullopt;
  if (*character >= kFirstHighSurrogate && *character < kPastSurrogates) {
    const char32_t low = takeReference(rest).value_or(0);
    if (*character >= kFirstLowSurrogate || low < kFirstLowSurrogate || low >= kPastSurrogates) return std::nullopt;
    character = 0x10000 + ((*character - kFirstHighSurrogate) << 10) + (low - kFirstLowSurrogate);
  }
  text = rest;
  return character;
}

}  // namespace

std::string QVUtilities::_escapeXMLString(std::string_view text) {
  return replaceAll(OrvaneKitstringByXMLQuoting(text), "'", "&#39;");
}

std::string QVUtilities::_unescapeXMLString(std::string_view text) {
  // The ampersand comes last, so that what it gives is not read as a reference again.
  constexpr std::pair<std::string_view, std::string_view> kReferences[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  std::string plain(text);
  for (const auto& [reference, character] : kReferences) plain = replaceAll(plain, reference, character);
  return plain;
}

std::string QVUtilities::_decodeCharacterEntitiesInString(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  while (!text.empty()) {
    if (const auto character = takeCharacterReference(text)) {
      appendCodePoint(decoded, *character);
    } else {
      decoded += text.front();
      text.remove_prefix(1);
    }
  }
  return decoded;
}

std::string QVUtilities::_removeWSForbiddenElements(std::string_view text) {
  return replaceAll(text, "&#13;\n", kLineEndMarker);
}

std::string QVUtilities::_normalizeXMLString(std::string_view text) { return replaceAll(text, kLineEndMarker, "\r\n"); }

}  // namespace orvane
