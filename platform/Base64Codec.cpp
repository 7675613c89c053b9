#include "platform/Base64Codec.h"

#include <array>
#include <cstdint>

#include "platform/Text.h"

namespace orvane {
namespace {

constexpr std::int8_t kForeign = -1;
constexpr std::int8_t kSkipped = -2;
constexpr std::int8_t kPadding = -3;

/// For each character, its six bits or one of the three marks above.
constexpr auto kMeanings = [] {
  std::array<std::int8_t, 256> meanings{};
  meanings.fill(kForeign);
  std::int8_t digit = 0;
  for (const unsigned char c : kBase64Alphabet) meanings[c] = digit++;
  for (const unsigned char c : kWhiteSpace) meanings[c] = kSkipped;
  meanings['='] = kPadding;
  return meanings;
}();

}  // namespace

std::string encodeBase64(std::string_view bytes) {
  std::string text((bytes.size() + 2) / 3 * 4, '=');
  auto output = text.begin();
  unsigned bits = 0;
  int pending = 0;
  for (const unsigned char byte : bytes) {
    bits = bits << 8 | byte;
    for (pending += 8; pending >= 6; pending -= 6) *output++ = kBase64Alphabet[bits >> (pending - 6) & 0x3F];
  }
  if (pending > 0) *output = kBase64Alphabet[bits << (6 - pending) & 0x3F];
  return text;
}

std::optional<std::string> decodeBase64(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  unsigned pending = 0;
  std::size_t padding = 0;
  for (const unsigned char c : text) {
    const std::int8_t meaning = kMeanings[c];
    if (meaning == kSkipped) continue;
    if (meaning == kPadding) {
      ++padding;
      continue;
    }
    if (meaning == kForeign || padding > 0) return std::nullopt;
    bits = bits << 6 | static_cast<unsigned>(meaning);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      bytes += static_cast<char>(bits >> pending);
    }
  }
  // Each "=" stands for two bits that were left over.
  if (padding > 2 || pending != padding * 2 || (bits & ((1U << pending) - 1)) != 0) return std::nullopt;
  return bytes;
}

}  // namespace orvane
