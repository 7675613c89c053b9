// Where a part of an XML document that has come only in part may end, for the parser that is fed a document in pieces
// and waits with them while nothing can end the part that Expat holds unfinished.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvane {

/// How a document's bytes make its characters, as far as its markup goes.
enum class CodeUnits { single, bigEndianPairs, littleEndianPairs };

/// Judged by the document's first two bytes, as Expat does (a zero byte first or second says which half of a pair comes
/// first, with or without a byte-order mark), or else by the encoding that the caller gave.
CodeUnits codeUnitsOf(std::string_view opening, std::string_view encoding);

/// Follows the part of a document that Expat holds unfinished, from its first byte on, to tell which of the bytes that
/// come after it may end it. It knows comments, processing instructions and start tags, within which a ">" may stand
/// without ending them; any other part may end with any ">". It may take a character for an end that is none, but it
/// misses no end of a tag, a comment or a processing instruction.
class UnfinishedPart {
 public:
  explicit UnfinishedPart(CodeUnits units = CodeUnits::single) : _units(units) {}

  /// Whether any of `bytes`, which follow those given before, may end the part.
  bool mayEndWithin(std::string_view bytes);

 private:
  enum class Kind { opening, comment, instruction, startTag, other };

  /// Whether `character`, which follows those given before, may end the part.
  bool follow(char32_t character);

  CodeUnits _units;
  std::optional<unsigned char> _firstByte;  // Of a pair.
  Kind _kind = Kind::opening;
  std::size_t _length = 0;
  int _dashes = 0;
  bool _followsQuestionMark = false;
  char32_t _quote = 0;  // The one that opened the attribute value in which the start tag has got to.
};

}  // namespace orvane
