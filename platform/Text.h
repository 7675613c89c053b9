// Text and number helpers. None of them looks at the process's locale; "white space" and "case" are those of ASCII.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

/// The shortest text that reads back to the same number.
std::string doubleText(double number);

/// Lower-case hexadecimal digits, without a prefix.
std::string hexText(std::uint64_t number);

/// Two lower-case hexadecimal digits for each byte.
std::string hexOfBytes(std::string_view bytes);

/// "0x" and the address, as descriptions show it.
std::string pointerText(const void* pointer);

/// Appends texts, characters and numbers to `text`.
template <typename... Pieces>
void append(std::string& text, const Pieces&... pieces) {
  const auto appendPiece = [&]<typename Piece>(const Piece& piece) {
    if constexpr (std::floating_point<Piece>) {
      text += doubleText(piece);
    } else if constexpr (std::integral<Piece> && !std::same_as<Piece, char>) {
      text += std::to_string(piece);
    } else {
      text += piece;
    }
  };
  (appendPiece(pieces), ...);
}

/// Texts, characters and numbers, one after the other.
template <typename... Pieces>
std::string concat(const Pieces&... pieces) {
  std::string text;
  append(text, pieces...);
  return text;
}

template <typename Texts>
std::string join(const Texts& texts, std::string_view separator) {
  std::string joined;
  std::string_view pending;
  for (const auto& text : texts) {
    append(joined, pending, text);
    pending = separator;
  }
  return joined;
}

/// The pieces between the separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

std::string_view trim(std::string_view text, std::string_view characters = kWhiteSpace);
std::string replaceAll(std::string_view text, std::string_view target, std::string_view replacement);

inline bool isASCII(char c) { return static_cast<unsigned char>(c) < 0x80; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isAlphanumeric(char c) { return isLetter(c) || isDigit(c); }
inline bool isAlphanumericOr(char c, std::string_view marks) {
  return isAlphanumeric(c) || marks.find(c) != marks.npos;
}

/// Takes `c` off the front of `text`, and answers whether it was there.
inline bool takeCharacter(std::string_view& text, char c) {
  if (!text.starts_with(c)) return false;
  text.remove_prefix(1);
  return true;
}

/// `digits` with as many zeros in front as make it `width` long.
inline std::string zeroPadded(std::string digits, std::size_t width) {
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

/// The number that `text` starts with, after any white space; none when there is no digit. A number beyond 64 bits
/// gives the nearest that fits. Base 0 reads a C literal: hexadecimal after "0x", octal after "0", else decimal.
std::optional<std::int64_t> leadingInteger(std::string_view text, int base = 10);
std::optional<double> leadingDouble(std::string_view text);

/// The number that makes up the whole of `text`; none for anything else, and for a number beyond 64 bits.
std::optional<std::int64_t> wholeInteger(std::string_view text, int base = 10);

}  // namespace orvane
