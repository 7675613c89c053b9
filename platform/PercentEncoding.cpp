#include "platform/PercentEncoding.h"

#include <charconv>

#include "platform/Text.h"

namespace orvane {

std::string percentEncodeURI(std::string_view text, std::string_view extra) {
  std::string encoded;
  encoded.reserve(text.size());
  for (const char& c : text) {
    if (isAlphanumericOr(c, "-_.!~*'();/?:@&=+$,") && extra.find(c) == extra.npos) {
      encoded += c;
    } else {
      append(encoded, '%', uppercase(hexOfBytes({&c, 1})));
    }
  }
  return encoded;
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
