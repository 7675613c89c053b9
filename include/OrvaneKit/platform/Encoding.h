// Conversions between UTF-8, in which the library holds all text, and other encodings. Any thread may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

enum class Encoding {
  invalid,  ///< What an unknown name denotes. It has no name, and nothing converts to or from it.
  ascii,
  utf8,
  utf16,  ///< Written with a byte-order mark; read by its mark, and as big-endian without one.
  utf16BigEndian,
  utf16LittleEndian,
  utf32,  ///< With a byte-order mark, like `utf16`.
  utf32BigEndian,
  utf32LittleEndian,
  isoLatin1,
  isoLatin2,
  isoLatin5,
  isoLatin9,
  isoCyrillic,
  isoArabic,
  isoGreek,
  isoHebrew,
  windows1250,
  windows1251,
  windows1252,
  windows1253,
  windows1254,
  windows1255,
  windows1256,
  windows1257,
  koi8R,
  shiftJIS,
  eucJP,
  iso2022JP,
  eucKR,
  gb2312,
  gbk,
  gb18030,
  big5,
};

/// The encoding that an IANA character-set name or a common alias denotes, in any case; else `Encoding::invalid`.
ORVANE_EXPORT Encoding encodingNamed(std::string_view name);

/// The preferred name in the IANA registry; none for `Encoding::invalid`.
ORVANE_EXPORT std::optional<std::string_view> ianaName(Encoding encoding);

/// `text` as bytes of `encoding`. A character that the encoding cannot hold, or a byte that is not UTF-8, becomes the
/// ASCII character `substitute`; without a substitute it makes the answer none.
ORVANE_EXPORT std::optional<std::string> encodeText(std::string_view text, Encoding encoding,
                                                    std::optional<char> substitute = std::nullopt);

/// `bytes` as UTF-8; none when they are not valid in `encoding`.
ORVANE_EXPORT std::optional<std::string> decodeText(std::string_view bytes, Encoding encoding);

/// Overlong forms, surrogates and numbers beyond U+10FFFF are not valid (RFC 3629, 3).
ORVANE_EXPORT bool isValidUTF8(std::string_view bytes);

/// Appends the UTF-8 form of `codePoint`; that of U+FFFD for a surrogate or a number beyond U+10FFFF.
ORVANE_EXPORT void appendCodePoint(std::string& text, char32_t codePoint);

}  // namespace orvane
