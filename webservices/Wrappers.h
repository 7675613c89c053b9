// Thin types over `Value` for building containers and for reading what may be missing or of the wrong kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Value.h>

#include "platform/Text.h"

namespace orvane {

/// Like `append`, and a `Value` among the pieces gives its description.
template <typename... Pieces>
void appendDescribed(std::string& text, const Pieces&... pieces) {
  const auto appendPiece = [&]<typename Piece>(const Piece& piece) {
    if constexpr (std::same_as<Piece, Value>) {
      text += piece.description();
    } else {
      append(text, piece);
    }
  };
  (appendPiece(pieces), ...);
}

/// Texts, numbers and the descriptions of values, one after the other.
template <typename... Pieces>
std::string QV_cfCreateString(const Pieces&... pieces) {
  std::string text;
  appendDescribed(text, pieces...);
  return text;
}

class QV_AutoCountable {
 public:
  virtual ~QV_AutoCountable() = default;
  virtual bool isEmpty() const = 0;
  virtual Value getRef() const = 0;
};

class QV_AutoScalar final : public QV_AutoCountable {
 public:
  explicit QV_AutoScalar(Value value) : _value(std::move(value)) {}

  bool isEmpty() const override { return false; }
  Value getRef() const override { return _value; }

  /// Each answers 0 for what is no number or does not fit; `toInt` also for a fraction.
  std::int32_t toInt() const;
  float toFloat() const;
  double toDouble() const;

 private:
  Value _value;
};

/// A text or none. An empty text is a text.
class QV_AutoString final : public QV_AutoCountable {
 public:
  QV_AutoString() = default;
  explicit QV_AutoString(std::optional<std::string> text) : _text(std::move(text)) {}

  bool isEmpty() const override { return !_text; }
  Value getRef() const override { return _text; }
  const std::optional<std::string>& getString() const { return _text; }
  void setString(std::optional<std::string> text) { _text = std::move(text); }

  template <typename... Pieces>
  void append(const Pieces&... pieces) {
    appendDescribed(_text ? *_text : _text.emplace(), pieces...);
  }

 private:
  std::optional<std::string> _text;
};

class QV_AutoURL final : public QV_AutoCountable {
 public:
  /// Holds a URL, or what a text parses to; none for anything else.
  explicit QV_AutoURL(const Value& url);

  bool isEmpty() const override { return !_url; }
  Value getRef() const override { return _url; }
  const std::optional<URL>& getURL() const { return _url; }

 private:
  std::optional<URL> _url;
};

/// An array that shares a value's elements until its first change.
class QV_AutoArray final : public QV_AutoCountable {
 public:
  QV_AutoArray() = default;

  /// A value that is no array counts as an empty one.
  explicit QV_AutoArray(Value array) : _shared(std::move(array)) {}

  bool isEmpty() const override { return getCount() == 0; }
  Value getRef() const override { return _shared.ifArray() ? _shared : _own; }
  std::size_t getCount() const { return getImmutableArray().size(); }
  const Array& getImmutableArray() const { return _shared.ifArray() ? _shared.asArray() : _own; }
  Array& getMutableArray();

  /// None is ignored.
  void appendValue(Value value);
  void appendValue(const QV_AutoCountable& value) { appendValue(value.getRef()); }

 private:
  Value _shared;
  Array _own;
};

/// A dictionary that shares a value's entries until its first change.
class QV_AutoDict final : public QV_AutoCountable {
 public:
  QV_AutoDict() = default;

  /// A value that is no dictionary counts as an empty one.
  explicit QV_AutoDict(Value dictionary) : _shared(std::move(dictionary)) {}

  bool isEmpty() const override { return getCount() == 0; }
  Value getRef() const override { return _shared.ifDictionary() ? _shared : _own; }
  std::size_t getCount() const { return getImmutableDict().size(); }
  const Dictionary& getImmutableDict() const { return _shared.ifDictionary() ? _shared.asDictionary() : _own; }
  Dictionary& getMutableDict();
  Dictionary copyDict() const { return getImmutableDict(); }
  const Value& getValue(std::string_view key) const { return getImmutableDict()[key]; }

  /// Replaces what the key held. None is ignored.
  void addValue(std::string key, Value value);
  void addValue(std::string key, const QV_AutoCountable& value) { addValue(std::move(key), value.getRef()); }
  void addNonEmpty(std::string key, const QV_AutoCountable& value);

 private:
  Value _shared;
  Dictionary _own;
};

/// Steps through the members of a value, and keeps that alive. A value of another kind has none.
template <typename Container, const Container* (Value::*contents)() const>
class MemberRange {
 public:
  explicit MemberRange(Value value) : _value((value.*contents)() ? std::move(value) : Container()) {}

  auto begin() const { return (_value.*contents)()->begin(); }
  auto end() const { return (_value.*contents)()->end(); }

 private:
  Value _value;
};

using QV_ArrayIterator = MemberRange<Array, &Value::ifArray>;
using QV_DictIterator = MemberRange<Dictionary, &Value::ifDictionary>;

/// `array` followed by those of `values` that come before the first none.
Array QV_cfTypeCreateArray(Array array, std::initializer_list<Value> values);

/// `dictionary` followed by those of `entries` that come before the first none.
Dictionary QV_cfTypeCreateDictionary(Dictionary dictionary, std::initializer_list<Dictionary::value_type> entries);

inline std::vector<std::string> QV_copyDictionaryKeys(const Dictionary& dictionary) { return dictionary.keys(); }

/// The entry as `QV_AutoScalar::toInt` reads it; `fallback` when it is missing or no number.
std::int32_t QV_getDictNumber(const Dictionary& dictionary, std::string_view key, std::int32_t fallback);

}  // namespace orvane
