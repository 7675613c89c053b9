// The common rules of HTTP's grammar (RFC 9110, 5.6).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Text.h"

namespace orvane {

inline constexpr std::string_view kHTTPBlanks = " \t";

inline bool isHTTPTokenCharacter(char c) { return isAlphanumericOr(c, "!#$%&'*+-.^_`|~"); }

inline bool isHTTPToken(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, isHTTPTokenCharacter);
}

/// The number that a run of decimal digits stands for, as in lengths and ranges; none for anything else, a sign
/// included, and for a number beyond 63 bits.
inline std::optional<std::uint64_t> httpDecimal(std::string_view text) {
  if (text.empty() || !std::ranges::all_of(text, isDigit)) return std::nullopt;
  const std::optional<std::int64_t> number = wholeInteger(text);
  return number ? std::optional<std::uint64_t>(*number) : std::nullopt;
}

}  // namespace orvane
