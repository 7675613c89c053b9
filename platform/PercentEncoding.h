// Percent-encoding (RFC 3986, 2.1).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

/// Escapes, with upper-case digits, every byte that is neither an ASCII letter, nor a digit, nor one of `kept`.
std::string percentEncode(std::string_view text, std::string_view kept);

/// The bytes that `text` stands for, which need not be UTF-8; none for a malformed escape.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace orvane
