#include <OrvaneKit/Support/Base64.h>

#include "platform/Base64Codec.h"

namespace orvane {

std::string QV_base64_encode(std::string_view bytes) { return encodeBase64(bytes); }

std::optional<std::string> QV_base64_decode(std::string_view text) { return decodeBase64(text); }

bool EncodeAsBase64(std::string_view input, std::span<char> output) {
  const std::string text = encodeBase64(input);
  if (text.empty() || text.size() >= output.size()) return false;
  output[text.copy(output.data(), text.size())] = '\0';
  return true;
}

}  // namespace orvane
