/*
 * Tells whether newly come bytes may end an unfinished part of a document. `mayEndWithin` makes
 * characters of the bytes and `follow` runs them through a small state machine, whose first few
 * characters settle the kind of part. The state lasts between calls, so a part may be cut
 * anywhere, but each object follows just one part.
 */
#include "platform/XMLUnfinishedPart.h"

#include "platform/Text.h"

namespace orvane {
namespace {

bool isNameStart(char32_t character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') || character == '_' ||
         character == ':' || character >= 0x80;
}

}  // namespace

CodeUnits codeUnitsOf(std::string_view opening, std::string_view encoding) {
  using namespace std::literals;
  const bool isPair = opening.size() == 2;
  if (opening == "\xFE\xFF"sv || (isPair && opening[0] == '\0')) return CodeUnits::bigEndianPairs;
  if (opening == "\xFF\xFE"sv || (isPair && opening[1] == '\0')) return CodeUnits::littleEndianPairs;
  if (equalsIgnoringCase(encoding, "UTF-16LE")) return CodeUnits::littleEndianPairs;
  // Without a byte-order mark or a zero byte to go by, plain "UTF-16" counts as big-endian.
  if (equalsIgnoringCase(encoding, "UTF-16") || equalsIgnoringCase(encoding, "UTF-16BE")) {
    return CodeUnits::bigEndianPairs;
  }
  return CodeUnits::single;
}

bool UnfinishedPart::mayEndWithin(std::string_view bytes) {
  bool mayEnd = false;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (_units == CodeUnits::single) {
      // `follow` stands first because it must see every character; after `mayEnd ||` it would be
      // skipped once an end was found.
      mayEnd = follow(value) || mayEnd;
    } else if (!_firstByte) {
      _firstByte = value;
    } else {
      const bool isBigEndian = _units == CodeUnits::bigEndianPairs;
      // The bytes 00 3E make ">" in big-endian order, and 3E 00 in little-endian order. A first
      // byte without its second waits for the next call.
      mayEnd = follow(isBigEndian ? *_firstByte << 8 | value : value << 8 | *_firstByte) || mayEnd;
      _firstByte.reset();
    }
  }
  return mayEnd;
}

bool UnfinishedPart::follow(char32_t character) {
  constexpr std::u32string_view kCommentOpening = U"<!--";
  const std::size_t position = _length++;
  if (_kind == Kind::opening) {
    if (position == 1 && character == '?') {
      _kind = Kind::instruction;
    } else if (position == 1 && isNameStart(character)) {
      _kind = Kind::startTag;
    } else if (character != kCommentOpening[position]) {
      _kind = Kind::other;
    } else if (position + 1 == kCommentOpening.size()) {
      _kind = Kind::comment;
    }
    // A character that makes the part `other` goes on to the switch, since it may itself be the
    // ending ">".
    if (_kind != Kind::other) return false;
  }

  switch (_kind) {
    case Kind::comment: {
      // The opening's own dashes are not counted, so "<!-->" does not end a comment but "<!---->"
      // does.
      const bool ends = character == '>' && _dashes >= 2;
      _dashes = character == '-' ? _dashes + 1 : 0;
      return ends;
    }
    case Kind::instruction: {
      const bool ends = character == '>' && _followsQuestionMark;
      _followsQuestionMark = character == '?';
      return ends;
    }
    case Kind::startTag:
      if (_quote) {
        if (character == _quote) _quote = 0;
      } else if (character == '"' || character == '\'') {
        _quote = character;
      }
      return !_quote && character == '>';
    default:
      return character == '>';
  }
}

}  // namespace orvane
