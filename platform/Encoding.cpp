/*
 * Converts text between UTF-8 and other character sets through iconv, with one table that ties
 * each encoding to its names. encodeText and decodeText first replace an encoding of open byte
 * order by a definite one, then feed a Converter and collect its output. Text that comes in as
 * UTF-8 is validated by the code here and not left to iconv.
 */
#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <memory>

#include <OrvaneKit/platform/Encoding.h>

#include "platform/Text.h"

namespace orvane {
namespace {

struct CharacterSet {
  Encoding encoding;
  const char* name;          ///< iconv knows each of them.
  std::string_view aliases;  ///< Separated by spaces.
};

// The main name serves three purposes: it is given to iconv, matched by encodingNamed and answered
// by ianaName.
constexpr CharacterSet kCharacterSets[] = {
    {Encoding::utf8, "UTF-8", "utf8"},
    {Encoding::ascii, "US-ASCII", "ascii us ANSI_X3.4-1968 ISO646-US"},
    {Encoding::utf16, "UTF-16", "utf16 ISO-10646-UCS-2"},
    {Encoding::utf16BigEndian, "UTF-16BE"},
    {Encoding::utf16LittleEndian, "UTF-16LE"},
    {Encoding::utf32, "UTF-32", "utf32 ISO-10646-UCS-4"},
    {Encoding::utf32BigEndian, "UTF-32BE"},
    {Encoding::utf32LittleEndian, "UTF-32LE"},
    {Encoding::isoLatin1, "ISO-8859-1", "ISO_8859-1 ISO8859-1 latin1 l1"},
    {Encoding::isoLatin2, "ISO-8859-2", "ISO_8859-2 latin2 l2"},
    {Encoding::isoLatin5, "ISO-8859-9", "ISO_8859-9 latin5 l5"},
    {Encoding::isoLatin9, "ISO-8859-15", "ISO_8859-15 Latin-9"},
    {Encoding::isoCyrillic, "ISO-8859-5", "ISO_8859-5 cyrillic"},
    {Encoding::isoArabic, "ISO-8859-6", "ISO_8859-6 arabic"},
    {Encoding::isoGreek, "ISO-8859-7", "ISO_8859-7 greek"},
    {Encoding::isoHebrew, "ISO-8859-8", "ISO_8859-8 hebrew"},
    {Encoding::windows1250, "windows-1250", "cp1250"},
    {Encoding::windows1251, "windows-1251", "cp1251"},
    {Encoding::windows1252, "windows-1252", "cp1252"},
    {Encoding::windows1253, "windows-1253", "cp1253"},
    {Encoding::windows1254, "windows-1254", "cp1254"},
    {Encoding::windows1255, "windows-1255", "cp1255"},
    {Encoding::windows1256, "windows-1256", "cp1256"},
    {Encoding::windows1257, "windows-1257", "cp1257"},
    {Encoding::koi8R, "KOI8-R"},
    {Encoding::shiftJIS, "Shift_JIS", "Shift-JIS sjis"},
    {Encoding::eucJP, "EUC-JP"},
    {Encoding::iso2022JP, "ISO-2022-JP"},
    {Encoding::eucKR, "EUC-KR"},
    {Encoding::gb2312, "GB2312", "EUC-CN"},
    {Encoding::gbk, "GBK", "cp936"},
    {Encoding::gb18030, "GB18030"},
    {Encoding::big5, "Big5"},
};

/// An encoding whose byte order is told by a mark in front of the text (RFC 2781, 3.2).
struct MarkedEncoding {
  Encoding encoding;
  Encoding bigEndian;
  Encoding littleEndian;
  std::string_view bigEndianMark;
  std::string_view littleEndianMark;
};

// The UTF-32 marks need an explicit length, since a view made from the literal alone would end at
// its first zero byte.
constexpr MarkedEncoding kMarkedEncodings[] = {
    {Encoding::utf16, Encoding::utf16BigEndian, Encoding::utf16LittleEndian, "\xFE\xFF", "\xFF\xFE"},
    {Encoding::utf32, Encoding::utf32BigEndian, Encoding::utf32LittleEndian, {"\0\0\xFE\xFF", 4}, {"\xFF\xFE\0\0", 4}},
};

template <typename Row, std::size_t size>
const Row* rowFor(Encoding encoding, const Row (&table)[size]) {
  const Row* row = std::find_if(table, table + size, [&](const Row& each) { return each.encoding == encoding; });
  return row == table + size ? nullptr : row;
}

// The gap from 0xD800 to 0xDFFF holds the surrogates, which are halves of UTF-16 pairs and no
// characters.
bool isScalarValue(char32_t codePoint) { return codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint <= 0x10FFFF); }

/// The first code point that takes two, three and four bytes in UTF-8.
constexpr char32_t kFirstOfLength[] = {0x80, 0x800, 0x10000};

/// The length of the UTF-8 character that `bytes`, which are not empty, start with; 0 when it is not valid.
std::size_t characterLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes.front());
  if (lead < 0x80) return 1;
  // The number of leading 1 bits is the length: 0xE2 is 1110 0010, hence 3. A single one marks a
  // continuation byte, which cannot come first.
  const std::size_t length = std::countl_one(lead);
  if (length < 2 || length > 4 || length > bytes.size()) return 0;

  // Strips the length bits: 0xE2 & (0x7F >> 3) leaves 2. The bytes 0x82 and 0xAC then add six bits
  // each, giving 0x82 and finally 0x20AC, the euro sign.
  char32_t codePoint = lead & (0x7F >> length);
  for (const unsigned char byte : bytes.substr(1, length - 1)) {
    if ((byte & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte & 0x3F);
  }
  // Refuses a character written with more bytes than it needs: 0xC0 0x80 decodes to 0, below the
  // 0x80 where two bytes begin.
  return codePoint >= kFirstOfLength[length - 2] && isScalarValue(codePoint) ? length : 0;
}

/// How many bytes at the start of `bytes` are valid UTF-8.
std::size_t validLength(std::string_view bytes) {
  std::size_t end = 0;
  for (std::size_t length; end < bytes.size() && (length = characterLength(bytes.substr(end))) != 0;) end += length;
  return end;
}

class Converter {
 public:
  // Without a row for both encodings, or when iconv cannot convert between them, the descriptor
  // stays null. Callers must test the converter before they use it.
  Converter(Encoding from, Encoding to) {
    const CharacterSet* source = rowFor(from, kCharacterSets);
    const CharacterSet* target = rowFor(to, kCharacterSets);
    if (!source || !target) return;
    const iconv_t descriptor = iconv_open(target->name, source->name);
    // iconv_open reports failure as -1, not null, and the Closer must never get that value.
    if (reinterpret_cast<std::intptr_t>(descriptor) != -1) _descriptor.reset(descriptor);
  }

  explicit operator bool() const { return _descriptor != nullptr; }

  /// Converts as far as it can, and answers the rest of `input`.
  std::string_view convert(std::string_view input) {
    char* position = const_cast<char*>(input.data());
    std::size_t left = input.size();
    // An empty view may have a null pointer, which iconv would take as a request to reset its
    // state.
    if (left != 0) run(&position, &left);
    return {position, left};
  }

  /// All the output, ending in the encoding's initial shift state.
  std::string finish() {
    // Null input makes iconv write what leads back to the initial state, such as the closing
    // escape sequence of ISO-2022-JP.
    run(nullptr, nullptr);
    return std::move(_output);
  }

 private:
  struct Closer {
    void operator()(iconv_t descriptor) const { iconv_close(descriptor); }
  };

  void run(char** input, std::size_t* left) {
    std::array<char, 16 * 1024> chunk;
    for (bool isFull = true; isFull;) {
      char* end = chunk.data();
      std::size_t room = chunk.size();
      // Only a full chunk calls for another turn, and iconv has by then advanced `input` and
      // `left` past what it converted. Any other error ends the loop and leaves the rest for
      // convert() to answer.
      isFull = iconv(_descriptor.get(), input, left, &end, &room) == static_cast<std::size_t>(-1) && errno == E2BIG;
      _output.append(chunk.data(), end);
    }
  }

  std::unique_ptr<void, Closer> _descriptor;
  std::string _output;
};

}  // namespace

Encoding encodingNamed(std::string_view name) {
  // An empty piece of an alias list must not match an empty `name`.
  const auto isName = [&](std::string_view known) { return !known.empty() && equalsIgnoringCase(known, name); };
  for (const CharacterSet& set : kCharacterSets) {
    if (isName(set.name) || std::ranges::any_of(split(set.aliases, " "), isName)) return set.encoding;
  }
  return Encoding::invalid;
}

std::optional<std::string_view> ianaName(Encoding encoding) {
  const CharacterSet* set = rowFor(encoding, kCharacterSets);
  if (!set) return std::nullopt;
  return set->name;
}

std::optional<std::string> encodeText(std::string_view text, Encoding encoding, std::optional<char> substitute) {
  if (const MarkedEncoding* marked = rowFor(encoding, kMarkedEncodings)) {
    // Little-endian is chosen, with its mark in front: "A" in UTF-16 becomes FF FE 41 00. The
    // recursion ends there, as the definite encodings have no row in kMarkedEncodings.
    std::optional<std::string> bytes = encodeText(text, marked->littleEndian, substitute);
    if (bytes) bytes->insert(0, marked->littleEndianMark);
    return bytes;
  }
  // Invalid text goes on to the loop below, where the substitute can take the place of its bad
  // bytes.
  if (encoding == Encoding::utf8 && isValidUTF8(text)) return std::string(text);

  Converter converter(Encoding::utf8, encoding);
  if (!converter) return std::nullopt;
  // The substitute passes through the converter too, so it comes out in the target encoding. False
  // when there is none or the target cannot express it.
  const auto putSubstitute = [&] { return substitute && converter.convert({&*substitute, 1}).empty(); };
  while (!text.empty()) {
    // iconv lets through some sequences that are not UTF-8, so it gets only those that are.
    std::string_view valid = text.substr(0, validLength(text));
    text.remove_prefix(valid.size());
    // What is left starts with a character that the target lacks. One substitute replaces all its
    // bytes: "a€b" in ISO-8859-1 becomes "a?b" with '?'.
    while (!(valid = converter.convert(valid)).empty()) {
      if (!putSubstitute()) return std::nullopt;
      valid.remove_prefix(characterLength(valid));
    }
    if (text.empty()) break;
    if (!putSubstitute()) return std::nullopt;
    text.remove_prefix(1);
  }
  return converter.finish();
}

std::optional<std::string> decodeText(std::string_view bytes, Encoding encoding) {
  if (const MarkedEncoding* marked = rowFor(encoding, kMarkedEncodings)) {
    const bool isLittleEndian = bytes.starts_with(marked->littleEndianMark);
    // Both marks of a row have the same length, so one size serves for either.
    if (isLittleEndian || bytes.starts_with(marked->bigEndianMark)) bytes.remove_prefix(marked->bigEndianMark.size());
    // Text without a mark is taken as big-endian.
    encoding = isLittleEndian ? marked->littleEndian : marked->bigEndian;
  }
  if (encoding == Encoding::utf8) return isValidUTF8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;

  Converter converter(encoding, Encoding::utf8);
  // A rest means bytes that are invalid or cut short at the end; the whole text is then refused,
  // not answered in part.
  if (!converter || !converter.convert(bytes).empty()) return std::nullopt;
  return converter.finish();
}

bool isValidUTF8(std::string_view bytes) { return validLength(bytes) == bytes.size(); }

void appendCodePoint(std::string& text, char32_t codePoint) {
  constexpr char32_t kReplacementCharacter = 0xFFFD;
  constexpr unsigned char kLeadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
  // Surrogates and numbers above 0x10FFFF have no valid UTF-8 form.
  if (!isScalarValue(codePoint)) codePoint = kReplacementCharacter;
  // Each threshold reached adds a byte. 0x20AC reaches 0x80 and 0x800, so two follow: the lead is
  // 0xE0 | 0x2 = 0xE2, then come 0x82 and 0xAC.
  auto following = std::ranges::count_if(kFirstOfLength, [&](char32_t first) { return codePoint >= first; });
  text += static_cast<char>(kLeadBits[following] | codePoint >> 6 * following);
  while (following-- > 0) text += static_cast<char>(0x80 | (codePoint >> 6 * following & 0x3F));
}

}  // namespace orvane
