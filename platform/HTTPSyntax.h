// The common rules of HTTP's grammar (RFC 9110, 5.6).
#pragma once

#include <algorithm>
#include <string_view>

#include "platform/Text.h"

namespace orvane {

inline constexpr std::string_view kHTTPBlanks = " \t";

inline bool isHTTPTokenCharacter(char c) { return isAlphanumericOr(c, "!#$%&'*+-.^_`|~"); }

inline bool isHTTPToken(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, isHTTPTokenCharacter);
}

}  // namespace orvane
