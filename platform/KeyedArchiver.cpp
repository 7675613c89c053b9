#include <bit>
#include <unordered_map>

#include <OrvaneKit/platform/Archive.h>

#include "platform/ArchiveFormat.h"

namespace orvane {
namespace {

using archive::appendFixed;
using archive::Tag;

}  // namespace

class KeyedArchiver::Writer {
 public:
  std::size_t add(const KeyedCoder& object) {
    const std::size_t length = _bytes.size();
    const std::size_t names = _names.size();
    try {
      writeName(object.className);
      writeNumber(object.version);
      writeDictionary(object.fields, 0);
    } catch (...) {
      _bytes.resize(length);
      std::erase_if(_names, [names](const auto& entry) { return entry.second >= names; });
      throw;
    }
    return _objects++;
  }

  Data data() const {
    std::string bytes;
    bytes.reserve(_bytes.size() + archive::kLengthSize + archive::kChecksumSize);
    bytes += _bytes;
    appendFixed(bytes, bytes.size(), archive::kLengthSize);
    appendFixed(bytes, archive::checksumOf(bytes), archive::kChecksumSize);
    return Data(std::move(bytes));
  }

 private:
  void writeTag(Tag tag) { _bytes += static_cast<char>(tag); }

  void writeNumber(std::uint64_t number) {
    for (; number >= 0x80; number >>= 7) _bytes += static_cast<char>(number | 0x80);
    _bytes += static_cast<char>(number);
  }

  void writeTagged(Tag tag, std::uint64_t number) {
    writeTag(tag);
    writeNumber(number);
  }

  void writeReal(Tag tag, double number) {
    writeTag(tag);
    appendFixed(_bytes, std::bit_cast<std::uint64_t>(number), sizeof number);
  }

  void writeText(std::string_view text) {
    writeNumber(text.size());
    _bytes += text;
  }

  void writeText(Tag tag, std::string_view text) {
    writeTag(tag);
    writeText(text);
  }

  void writeName(const std::string& name) {
    if (name.size() <= archive::kLongestSharedName) {
      const auto [entry, isNew] = _names.try_emplace(name, _names.size());
      if (!isNew) return writeNumber(entry->second * 2 + 1);
    }
    writeNumber(name.size() * 2);
    _bytes += name;
  }

  void writeDictionary(const Dictionary& dictionary, int depth) {
    writeNumber(dictionary.size());
    for (const auto& [key, value] : dictionary) {
      writeName(key);
      writeValue(value, depth + 1);
    }
  }

  void writeValue(const Value& value, int depth) {
    if (depth > archive::kDeepestNesting) throw InvalidArgumentException("A value is nested too deeply for an archive");
    switch (value.kind()) {
      case Value::Kind::none:
        return writeTag(Tag::none);
      case Value::Kind::null:
        return writeTag(Tag::null);
      case Value::Kind::boolean:
        return writeTag(value.asBool() ? Tag::yes : Tag::no);
      case Value::Kind::integer: {
        const std::uint64_t doubled = static_cast<std::uint64_t>(value.asInteger()) << 1;
        return writeTagged(Tag::integer, value.asInteger() < 0 ? ~doubled : doubled);
      }
      case Value::Kind::real:
        return writeReal(Tag::real, value.asDouble());
      case Value::Kind::string:
        return writeText(Tag::string, value.asString());
      case Value::Kind::date:
        return writeReal(Tag::date, value.asDate().secondsSince1970());
      case Value::Kind::data:
        return writeText(Tag::data, value.asData().view());
      case Value::Kind::url:
        return writeText(Tag::url, value.asURL().text());
      case Value::Kind::array:
        writeTagged(Tag::array, value.asArray().size());
        for (const Value& element : value.asArray()) writeValue(element, depth + 1);
        return;
      case Value::Kind::set:
        writeTagged(Tag::set, value.asSet().size());
        for (const std::string& member : value.asSet()) writeText(member);
        return;
      case Value::Kind::dictionary:
        writeTag(Tag::dictionary);
        return writeDictionary(value.asDictionary(), depth);
      case Value::Kind::object:
        throw InvalidArgumentException("A shared object cannot be archived");
    }
  }

  std::string _bytes{archive::kSignature};
  std::unordered_map<std::string, std::size_t> _names;
  std::size_t _objects = 0;
};

KeyedArchiver::KeyedArchiver() : _writer(std::make_unique<Writer>()) {}
KeyedArchiver::~KeyedArchiver() = default;

std::size_t KeyedArchiver::add(const KeyedCoder& object) { return _writer->add(object); }

Data KeyedArchiver::data() const { return _writer->data(); }

}  // namespace orvane
