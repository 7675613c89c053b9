#include <algorithm>
#include <array>

#include <OrvaneKit/Support/Base64.h>
#include <OrvaneKit/Support/MD5.h>
#include <OrvaneKit/Support/SourceID.h>

#include "platform/System.h"
#include "platform/Text.h"

namespace orvane {

std::optional<std::string> _encodedSourceId() {
  std::array<char, 32> text;
  if (!GetEncodedSourceID(text)) return std::nullopt;
  return text.data();
}

bool GetEncodedSourceID(std::span<char> output) {
  std::fill(output.begin(), output.end(), '\0');
  const std::optional<std::string> name = loginName();
  const std::optional<std::string> address = primaryHardwareAddress();
  if (!name || !address) return false;
  const QV_MD5Digest digest = QV_MD5(concat(*name, ':', *address));
  return EncodeAsBase64(std::string(digest.begin(), digest.end()), output);
}

}  // namespace orvane
