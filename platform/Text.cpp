#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace orvane {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Passes over white space and a sign, and answers whether the sign was a minus.
bool skipSign(std::string_view& text) {
  text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

/// Passes over the "0x" of a C literal, and answers the literal's base.
int skipBasePrefix(std::string_view& text) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  if (!text.starts_with('0')) return 10;
  if (text.size() < 3 || lower(text[1]) != 'x' || kHexDigits.find(lower(text[2])) == kHexDigits.npos) return 8;
  text.remove_prefix(2);
  return 16;
}

}  // namespace

std::string doubleText(double number) {
  char buffer[32];
  return {buffer, std::to_chars(buffer, std::end(buffer), number).ptr};
}

std::string hexText(std::uint64_t number) {
  char buffer[16];
  return {buffer, std::to_chars(buffer, std::end(buffer), number, 16).ptr};
}

std::string hexOfBytes(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) append(text, kDigits[byte >> 4], kDigits[byte & 0xF]);
  return text;
}

std::string pointerText(const void* pointer) { return "0x" + hexText(reinterpret_cast<std::uintptr_t>(pointer)); }

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t end; !separator.empty() && (end = text.find(separator)) != text.npos;) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

std::string_view trim(std::string_view text, std::string_view characters) {
  text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::string replaceAll(std::string_view text, std::string_view target, std::string_view replacement) {
  return join(split(text, target), replacement);
}

std::string lowercase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), lower);
  return result;
}

std::string uppercase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), upper);
  return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::int64_t> leadingInteger(std::string_view text, int base) {
  using Limits = std::numeric_limits<std::int64_t>;
  const bool negative = skipSign(text);
  if (base == 0) base = skipBasePrefix(text);

  std::uint64_t magnitude = 0;
  const std::errc error = std::from_chars(text.data(), text.data() + text.size(), magnitude, base).ec;
  if (error == std::errc::invalid_argument) return std::nullopt;
  if (error != std::errc() || magnitude > std::uint64_t{Limits::max()}) return negative ? Limits::min() : Limits::max();
  return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

std::optional<double> leadingDouble(std::string_view text) {
  const bool negative = skipSign(text);
  double number = 0;
  if (text.starts_with('-') || std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -number : number;
}

std::optional<std::int64_t> wholeInteger(std::string_view text, int base) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace orvane
