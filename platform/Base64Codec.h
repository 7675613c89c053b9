// Base64 with the standard alphabet and padding (RFC 4648, 4).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// One line, without a line break.
std::string encodeBase64(std::string_view bytes);

/// White space may stand anywhere. None for any other character outside the alphabet, for padding that is missing or
/// misplaced, and for left-over bits that are not zero (RFC 4648, 3.5).
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace orvane
