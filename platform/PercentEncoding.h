// Percent-encoding (RFC 3986, 2.1).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

/// Whether `c` is an ASCII letter, a digit or one of `marks`.
bool isAlphanumericOr(char c, std::string_view marks);

/// Escapes, with upper-case digits, every byte that is neither an ASCII letter, nor a digit, nor one of `kept`.
std::string percentEncode(std::string_view text, std::string_view kept);

/// Escapes the characters of `extra`, and all that are neither reserved nor unreserved (RFC 2396, 2.2 and 2.3).
std::string percentEncodeURI(std::string_view text, std::string_view extra);

/// The bytes that `text` stands for, which need not be UTF-8; none for a malformed escape.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace orvane
