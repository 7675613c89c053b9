/*
 * Parses a property list in its text form by recursive descent. readTextPropertyList makes one
 * Reader, whose readDocument chooses between a single value and the bare entries of a strings
 * file. The methods share _rest, the text still to be read, and shorten it from the front through
 * take, so it stays a suffix of _text and its length tells the line of an error. A SyntaxError
 * thrown at any depth ends the reading and becomes the message for the caller.
 */
#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <OrvaneKit/platform/Encoding.h>

#include "platform/PropertyList.h"
#include "platform/Text.h"

namespace orvane {
namespace {

// Bounds the recursion of readValue, and so the stack that a document can use up. The outermost
// value has depth 0, so a value inside 512 containers still reads and one inside 513 does not.
constexpr int kDeepestNesting = 512;

constexpr std::string_view kWordCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$+/:.-";
constexpr std::string_view kEscapeLetters = "abfnrtv";
constexpr std::string_view kEscapedCharacters = "\a\b\f\n\r\t\v";

struct SyntaxError : std::runtime_error {
  using runtime_error::runtime_error;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : _text(text), _rest(text) {}

  Value readDocument() {
    if (!isValidUTF8(_text)) throw SyntaxError("text that is not UTF-8");
    Value list = readValue(0);
    if (list.ifString() && !atEnd()) {
      // That was the first key of a strings file.
      _rest = _text;
      list = readEntries(0);
    }
    if (!atEnd()) throw SyntaxError("unexpected text after the end");
    return list;
  }

  // Counts the line feeds already consumed, so the answer is where reading stopped, not where the
  // faulty part began.
  std::ptrdiff_t line() const { return 1 + std::count(_text.begin(), _text.end() - _rest.size(), '\n'); }

 private:
  /// Takes up to `count` characters.
  std::string_view take(std::size_t count) {
    // A count of npos, from a search that found nothing, takes all that is left.
    const std::string_view taken = _rest.substr(0, count);
    _rest.remove_prefix(taken.size());
    return taken;
  }

  bool takeIf(std::string_view prefix) { return _rest.starts_with(prefix) && !take(prefix.size()).empty(); }

  void skipSpaceAndComments() {
    for (;;) {
      take(_rest.find_first_not_of(kWhiteSpace));
      if (takeIf("//")) {
        take(_rest.find_first_of("\r\n"));
      } else if (takeIf("/*")) {
        take(_rest.find("*/"));
        if (!takeIf("*/")) throw SyntaxError("unterminated comment");
      } else {
        return;
      }
    }
  }

  bool atEnd() {
    skipSpaceAndComments();
    return _rest.empty();
  }

  bool accept(std::string_view token) { return !atEnd() && takeIf(token); }

  void expect(std::string_view token) {
    if (!accept(token)) throw SyntaxError(concat("missing \"", token, '"'));
  }

  Value readValue(int depth) {
    if (depth > kDeepestNesting) throw SyntaxError("values are nested too deeply");
    if (accept("(")) return readArray(depth);
    if (accept("<")) return readData();
    if (!accept("{")) return readString();
    Dictionary dictionary = readEntries(depth);
    expect("}");
    return dictionary;
  }

  Dictionary readEntries(int depth) {
    Dictionary dictionary;
    // Stops at a brace or at the end of the text; the caller checks that it got the one it needs.
    while (!atEnd() && !_rest.starts_with('}')) {
      std::string key = readString();
      expect("=");
      dictionary.set(std::move(key), readValue(depth + 1));
      expect(";");
    }
    return dictionary;
  }

  Array readArray(int depth) {
    Array array;
    do {
      // Asked at the start of each turn, this admits both "()" and a comma before the end, as in
      // "(a, )".
      if (accept(")")) return array;
      array.push_back(readValue(depth + 1));
    } while (accept(","));
    expect(")");
    return array;
  }

  // White space and comments may stand between bytes but not between the two digits of one: "<0F
  // a1>" gives two bytes, "<0 F>" fails.
  Data readData() {
    std::string bytes;
    while (!accept(">")) bytes += static_cast<char>(readDigits(16, 2, 2));
    return Data(std::move(bytes));
  }

  unsigned readDigits(int base, std::ptrdiff_t fewest, std::size_t most) {
    const std::string_view digits = _rest.substr(0, most);
    unsigned number = 0;
    const auto count = std::from_chars(digits.data(), digits.data() + digits.size(), number, base).ptr - digits.data();
    if (count < fewest) throw SyntaxError("missing digit");
    take(count);
    return number;
  }

  std::string readString() {
    if (accept("\"")) return readQuoted("\"");
    if (accept("'")) return readQuoted("'");
    const std::string_view word = take(_rest.find_first_not_of(kWordCharacters));
    if (word.empty()) throw SyntaxError(_rest.empty() ? "unexpected end" : "unexpected character");
    return std::string(word);
  }

  std::string readQuoted(std::string_view quote) {
    const std::string stops = concat(quote, '\\');
    std::string text;
    for (;;) {
      text += take(_rest.find_first_of(stops));
      if (takeIf(quote)) return text;
      // Past this line something follows the backslash, as readEscape needs when it looks at the
      // front.
      if (!takeIf("\\") || _rest.empty()) throw SyntaxError("unterminated text");
      readEscape(text);
    }
  }

  void readEscape(std::string& text) {
    if (takeIf("U") || takeIf("u")) {
      appendCodePoint(text, readUTF16Escape());
    } else if (_rest.front() >= '0' && _rest.front() <= '7') {
      appendCodePoint(text, readDigits(8, 1, 3));
    } else {
      const char c = take(1).front();
      // The two tables run in parallel: "n" has index 3 in both. Other characters, such as a
      // quote, stand for themselves.
      const std::size_t index = kEscapeLetters.find(c);
      text += index == kEscapeLetters.npos ? c : kEscapedCharacters[index];
    }
  }

  /// A character beyond U+FFFF takes two escapes (RFC 2781, 2.2).
  char32_t readUTF16Escape() {
    const unsigned high = readDigits(16, 1, 4);
    if (high < 0xD800 || high > 0xDFFF) return high;
    // Without a second escape, low is 0 and fails the range check below. D83D and DE00 give
    // 0x10000 + 0xF400 + 0x200, which is U+1F600.
    const unsigned low = takeIf("\\U") || takeIf("\\u") ? readDigits(16, 1, 4) : 0;
    if (high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) throw SyntaxError("unpaired surrogate");
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
  }

  const std::string_view _text;
  std::string_view _rest;
};

}  // namespace

Value readTextPropertyList(std::string_view text, std::string* error) {
  Reader reader(text);
  try {
    return reader.readDocument();
  } catch (const SyntaxError& failure) {
    if (error) *error = concat("Malformed property list: ", failure.what(), " on line ", reader.line());
    return {};
  }
}

}  // namespace orvane
