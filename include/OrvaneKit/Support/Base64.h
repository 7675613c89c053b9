// Base64 with the standard alphabet and padding (RFC 4648, 4). Any thread may call these.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// One line, without a line break.
ORVANE_EXPORT std::string QV_base64_encode(std::string_view bytes);

/// White space may stand anywhere. None for any other character outside the alphabet, for padding that is missing or
/// misplaced, and for left-over bits that are not zero.
ORVANE_EXPORT std::optional<std::string> QV_base64_decode(std::string_view text);

/// Writes the base64 text of `input` and a terminating 0. When `input` is empty or `output` is too small, answers false
/// and writes nothing.
ORVANE_EXPORT bool EncodeAsBase64(std::string_view input, std::span<char> output);

}  // namespace orvane
