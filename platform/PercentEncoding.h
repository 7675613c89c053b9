// Percent-encoding (RFC 3986, 2.1).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

/// Escapes the characters of `extra`, and all that are neither reserved nor unreserved (RFC 2396, 2.2 and 2.3).
std::string percentEncodeURI(std::string_view text, std::string_view extra);

/// The bytes that `text` stands for, which need not be UTF-8; none for a malformed escape.
std::optional<std::string> percentDecode(std::string_view text);

/// The same, but `text` itself for a malformed escape.
inline std::string percentDecodeOrKeep(std::string_view text) {
  return percentDecode(text).value_or(std::string(text));
}

}  // namespace orvane
