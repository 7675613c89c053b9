#include <algorithm>
#include <bit>
#include <limits>

#include <OrvaneKit/platform/Archive.h>

#include "platform/ArchiveFormat.h"

namespace orvane {
namespace {

using archive::Tag;

/// A count is only a claim until its elements have been read.
constexpr std::uint64_t kLargestReservation = 32;

std::uint64_t fixedNumber(std::string_view bytes) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) number |= std::uint64_t{static_cast<std::uint8_t>(bytes[i])} << 8 * i;
  return number;
}

/// What stands between the signature and the trailer, once both have been checked.
std::string_view objectsOf(std::string_view bytes) {
  using namespace archive;
  if (!bytes.starts_with(kSignature)) throw InvalidArchiveException("The data is not an archive");
  const std::size_t length = bytes.size() - kLengthSize - kChecksumSize;
  if (bytes.size() < kSignature.size() + kLengthSize + kChecksumSize ||
      fixedNumber(bytes.substr(length, kLengthSize)) != length) {
    throw InvalidArchiveException("The archive is incomplete");
  }
  if (fixedNumber(bytes.substr(length + kLengthSize)) != checksumOf(bytes.substr(0, length + kLengthSize))) {
    throw InvalidArchiveException("The archive is damaged");
  }
  return bytes.substr(kSignature.size(), length - kSignature.size());
}

void require(bool condition) {
  if (!condition) throw InvalidArchiveException("The archive is malformed");
}

}  // namespace

class KeyedUnarchiver::Reader {
 public:
  explicit Reader(Data archive) : _archive(std::move(archive)), _rest(objectsOf(_archive.view())) {}

  std::optional<KeyedCoder> next() {
    if (_rest.empty()) return std::nullopt;
    const std::string_view className = readName();
    const std::uint64_t version = readNumber();
    require(version <= std::numeric_limits<std::uint32_t>::max());
    return KeyedCoder{std::string(className), static_cast<std::uint32_t>(version), readDictionary(0)};
  }

 private:
  std::string_view readBytes(std::uint64_t count) {
    require(count <= _rest.size());
    const std::string_view bytes = _rest.substr(0, count);
    _rest.remove_prefix(count);
    return bytes;
  }

  std::uint8_t readByte() { return static_cast<std::uint8_t>(readBytes(1).front()); }
  double readReal() { return std::bit_cast<double>(fixedNumber(readBytes(sizeof(double)))); }
  std::string_view readText() { return readBytes(readNumber()); }

  std::uint64_t readNumber() {
    std::uint64_t number = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint64_t byte = readByte();
      require(shift < 63 || byte <= 1);
      number |= (byte & 0x7F) << shift;
      if (byte < 0x80) return number;
    }
  }

  std::int64_t readInteger() {
    const std::uint64_t number = readNumber();
    return static_cast<std::int64_t>(number % 2 == 0 ? number / 2 : ~(number / 2));
  }

  std::string_view readName() {
    const std::uint64_t number = readNumber();
    if (number % 2 == 1) {
      require(number / 2 < _names.size());
      return _names[number / 2];
    }
    const std::string_view name = readBytes(number / 2);
    if (name.size() <= archive::kLongestSharedName) _names.push_back(name);
    return name;
  }

  URL readURL() {
    std::optional<URL> url = URL::parse(readText());
    require(url.has_value());
    return std::move(*url);
  }

  Array readArray(int depth) {
    Array array;
    for (std::uint64_t count = readNumber(); count > 0; --count) array.push_back(readValue(depth + 1));
    return array;
  }

  Set readSet() {
    Set set;
    for (std::uint64_t count = readNumber(); count > 0; --count) set.emplace_hint(set.end(), readText());
    return set;
  }

  Dictionary readDictionary(int depth) {
    const std::uint64_t count = readNumber();
    Dictionary dictionary;
    dictionary.reserve(std::min(count, kLargestReservation));
    for (std::uint64_t i = 0; i < count; ++i) {
      std::string key(readName());
      dictionary.set(std::move(key), readValue(depth + 1));
      require(dictionary.size() == i + 1);  // Neither a none nor a repeated key.
    }
    return dictionary;
  }

  Value readValue(int depth) {
    require(depth <= archive::kDeepestNesting);
    switch (static_cast<Tag>(readByte())) {
      case Tag::none:
        return {};
      case Tag::null:
        return Null();
      case Tag::no:
        return false;
      case Tag::yes:
        return true;
      case Tag::integer:
        return readInteger();
      case Tag::real:
        return readReal();
      case Tag::string:
        return readText();
      case Tag::date:
        return Date(readReal());
      case Tag::data:
        return Data(readText());
      case Tag::url:
        return readURL();
      case Tag::array:
        return readArray(depth);
      case Tag::set:
        return readSet();
      case Tag::dictionary:
        return readDictionary(depth);
    }
    throw InvalidArchiveException("The archive holds an unknown kind of value");
  }

  const Data _archive;
  std::string_view _rest;
  std::vector<std::string_view> _names;
};

KeyedUnarchiver::KeyedUnarchiver(Data archive) : _reader(std::make_unique<Reader>(std::move(archive))) {}
KeyedUnarchiver::~KeyedUnarchiver() = default;

std::optional<KeyedCoder> KeyedUnarchiver::next() { return _reader->next(); }

}  // namespace orvane
