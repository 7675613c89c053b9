#include "platform/PercentEncoding.h"

#include <charconv>

#include "platform/Text.h"

namespace orvane {
namespace {

template <typename Predicate>
std::string escapeUnless(std::string_view text, Predicate isKept) {
  std::string encoded;
  encoded.reserve(text.size());
  for (const char& c : text) {
    if (isKept(c)) {
      encoded += c;
    } else {
      append(encoded, '%', uppercase(hexOfBytes({&c, 1})));
    }
  }
  return encoded;
}

}  // namespace

bool isAlphanumericOr(char c, std::string_view marks) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || marks.find(c) != marks.npos;
}

std::string percentEncode(std::string_view text, std::string_view kept) {
  return escapeUnless(text, [&](char c) { return isAlphanumericOr(c, kept); });
}

std::string percentEncodeURI(std::string_view text, std::string_view extra) {
  return escapeUnless(
      text, [&](char c) { return isAlphanumericOr(c, "-_.!~*'();/?:@&=+$,") && extra.find(c) == extra.npos; });
}

std::optional<std::string> percentDecode(std::string_view text) {
  constexpr std::size_t kEscapeLength = 3;
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t start; (start = text.find('%')) != text.npos; text.remove_prefix(start + kEscapeLength)) {
    if (text.size() - start < kEscapeLength) return std::nullopt;
    const char* const end = text.data() + start + kEscapeLength;
    unsigned char byte = 0;
    if (std::from_chars(text.data() + start + 1, end, byte, 16).ptr != end) return std::nullopt;
    append(decoded, text.substr(0, start), static_cast<char>(byte));
  }
  decoded += text;
  return decoded;
}

}  // namespace orvane
