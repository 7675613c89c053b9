/*
 * Writes a Value as the text of a property list. writeValue and writeEntries call each other for
 * nested containers, append to one string and share the depth that indent turns into spaces. A
 * property list goes through writeValue, a strings file straight to writeEntries, which adds no
 * braces around the whole. Kinds without a form of their own are written as strings by way of
 * their description, so a number reads back as text.
 */
#include <algorithm>

#include <OrvaneKit/platform/Encoding.h>

#include "platform/PropertyList.h"
#include "platform/Text.h"

namespace orvane {
namespace {

constexpr std::size_t kIndentation = 4;

class Writer {
 public:
  std::string text() && { return std::move(_text); }

  void writeValue(const Value& value) {
    if (const Dictionary* dictionary = value.ifDictionary()) {
      writeBlock('{', '}', [&] { writeEntries(*dictionary); });
    } else if (const Array* array = value.ifArray()) {
      writeBlock('(', ')', [&] { writeMembers(*array); });
    } else if (const Set* set = value.ifSet()) {
      // A set looks the same as an array in the output, and so reads back as an array.
      writeBlock('(', ')', [&] { writeMembers(*set); });
    } else if (value.ifData()) {
      _text += value.description();
    } else {
      writeString(value.description());
    }
  }

  void writeEntries(const Dictionary& dictionary) {
    for (const auto& [key, value] : dictionary) {
      indent();
      writeString(key);
      _text += " = ";
      writeValue(value);
      _text += ";\n";
    }
  }

 private:
  void indent() { _text.append(_depth * kIndentation, ' '); }

  template <typename Function>
  void writeBlock(char opening, char closing, Function writeContents) {
    append(_text, opening, '\n');
    ++_depth;
    writeContents();
    --_depth;
    indent();
    _text += closing;
  }

  template <typename Members>
  void writeMembers(const Members& members) {
    std::size_t remaining = members.size();
    for (const auto& member : members) {
      indent();
      writeValue(member);
      _text += --remaining > 0 ? ",\n" : "\n";
    }
  }

  void writeString(std::string_view text) {
    // An empty string needs its quotes, or nothing would stand there to be read.
    if (!text.empty() && std::all_of(text.begin(), text.end(), isAlphanumeric)) {
      _text += text;
      return;
    }
    _text += '"';
    while (!text.empty()) {
      // A UTF-8 character beyond ASCII has no ASCII byte, so the run up to the next one holds
      // whole characters and can be converted at once.
      const std::size_t foreign = std::find_if(text.begin(), text.end(), isASCII) - text.begin();
      if (foreign > 0) {
        writeUTF16Escapes(text.substr(0, foreign));
      } else {
        writeCharacter(text.front());
      }
      text.remove_prefix(std::max<std::size_t>(foreign, 1));
    }
    _text += '"';
  }

  void writeCharacter(char c) {
    if (c == '"' || c == '\\') {
      append(_text, '\\', c);
    } else if (c == '\n') {
      _text += "\\n";
    } else if (c < ' ') {
      writeUTF16Escapes({&c, 1});
    } else {
      _text += c;
    }
  }

  void writeUTF16Escapes(std::string_view text) {
    const std::string digits = hexOfBytes(encodeText(text, Encoding::utf16BigEndian, '?').value());
    // Four digits are one UTF-16 unit. U+1F600 has eight and so gives two escapes, D83D and DE00.
    for (std::size_t i = 0; i < digits.size(); i += 4) append(_text, "\\U", digits.substr(i, 4));
  }

  std::string _text;
  std::size_t _depth = 0;
};

}  // namespace

std::string writeTextPropertyList(const Value& list) {
  Writer writer;
  writer.writeValue(list);
  return std::move(writer).text();
}

std::string writeStringsFile(const Dictionary& dictionary) {
  Writer writer;
  writer.writeEntries(dictionary);
  return std::move(writer).text();
}

}  // namespace orvane
