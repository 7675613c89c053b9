#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/Date.h>
#include <OrvaneKit/platform/Export.h>
#include <OrvaneKit/platform/URL.h>

namespace orvane {

class Value;

using Array = std::vector<Value>;
using Set = std::set<std::string, std::less<>>;

/// Values by key. It keeps the order of insertion and finds a key in constant time. It never holds a none. Copies
/// share their entries until one of them changes, which then changes a copy of its own; so a reference into a
/// dictionary holds only until the dictionary changes.
class ORVANE_EXPORT Dictionary {
 public:
  using value_type = std::pair<std::string, Value>;
  using const_iterator = const value_type*;

  Dictionary() = default;
  Dictionary(std::initializer_list<value_type> entries);
  Dictionary(const Dictionary& other) noexcept;
  Dictionary(Dictionary&& other) noexcept : _storage(std::exchange(other._storage, nullptr)) {}
  Dictionary& operator=(const Dictionary& other) noexcept;
  Dictionary& operator=(Dictionary&& other) noexcept;
  ~Dictionary();

  bool empty() const { return size() == 0; }
  std::size_t size() const { return _storage ? _storage->size : 0; }
  const_iterator begin() const { return _storage ? _storage->entries() : nullptr; }
  const_iterator end() const;
  std::vector<std::string> keys() const;

  bool contains(std::string_view key) const { return positionOf(key).has_value(); }

  /// The value for `key`, or none.
  const Value& operator[](std::string_view key) const;

  /// The value for `key`. Throws `InvalidArgumentException` when there is none.
  const Value& at(std::string_view key) const;

  /// Stores `value`; a key that exists keeps its place. Storing none erases the key.
  void set(std::string key, Value value);

  /// Answers whether the key was there. Removing an entry takes linear time.
  bool erase(std::string_view key);

  void reserve(std::size_t size);

  /// The order of the entries does not count.
  friend ORVANE_EXPORT bool operator==(const Dictionary& a, const Dictionary& b);

 private:
  friend class Value;

  // One block: this head, then the entries. A small dictionary has no index: comparing its few keys is quicker.
  struct Storage {
    std::atomic<std::uint32_t> owners;
    std::uint32_t size;
    std::uint32_t capacity;
    std::uint32_t slotCount;  // Of the index, by open addressing; a slot holds a position plus one.
    std::uint32_t* slots;
    value_type* entries() { return reinterpret_cast<value_type*>(this + 1); }
  };

  std::optional<std::size_t> positionOf(std::string_view key) const;
  value_type* ownEntries(std::size_t capacity);
  void moveTo(std::size_t capacity);
  void shrinkToFit();
  void addToIndex(std::size_t position);
  void rebuildIndex();

  Storage* _storage = nullptr;
};

/// A value that is present and says "nothing", as opposed to a value that is absent.
struct Null {
  friend bool operator==(Null, Null) = default;
};

/// One of the mixed values that results, property lists and XML-RPC carry. It is immutable and copies cheaply, and
/// any thread may read it.
///
///     const Value listing = transaction->result();
///     for (const Value& member : listing.asArray()) {
///       std::cout << member["DAV:displayname"].asString() << '\n';
///     }
class ORVANE_EXPORT Value {
 public:
  enum class Kind { none, null, boolean, integer, real, string, date, data, url, array, set, dictionary, object };

  /// None: the absent value.
  Value() = default;
  Value(std::nullopt_t) {}

  Value(Null null) : _value(null) {}
  template <std::integral T>
  Value(T number) : _value(static_cast<std::conditional_t<std::same_as<T, bool>, bool, std::int64_t>>(number)) {}
  Value(double number) : _value(number) {}
  Value(std::string text);
  Value(std::string_view text) : Value(std::string(text)) {}
  Value(const char* text) : Value(std::string(text)) {}
  Value(Date date) : _value(date) {}
  Value(Data data) : _value(std::move(data)) {}
  Value(URL url) : _value(std::move(url)) {}
  Value(Array array);
  Value(const std::vector<std::string>& texts) : Value(Array(texts.begin(), texts.end())) {}
  Value(Set set);
  Value(Dictionary dictionary);

  /// The optional's value, or none.
  template <typename T>
  Value(std::optional<T> value) : Value(value ? Value(std::move(*value)) : Value()) {}

  /// A shared object, or none for a null pointer. It is taken out again by the very type `T`.
  template <typename T>
  Value(std::shared_ptr<T> object) {
    if (object) _value = Object{std::move(object), &typeid(T)};
  }

  Kind kind() const;
  bool isNone() const { return std::holds_alternative<std::monostate>(_value); }
  bool isNull() const { return std::holds_alternative<Null>(_value); }

  /// Whether this is a boolean, an integer or a real.
  bool isNumber() const { return ifBool() || ifInteger() || ifDouble(); }

  /// The contents when the value is of that kind, else a null pointer.
  const bool* ifBool() const { return std::get_if<bool>(&_value); }
  const std::int64_t* ifInteger() const { return std::get_if<std::int64_t>(&_value); }
  const double* ifDouble() const { return std::get_if<double>(&_value); }
  const std::string* ifString() const;
  const Date* ifDate() const { return std::get_if<Date>(&_value); }
  const Data* ifData() const { return std::get_if<Data>(&_value); }
  const URL* ifURL() const { return std::get_if<URL>(&_value); }
  const Array* ifArray() const { return ifShared<Array>(); }
  const Set* ifSet() const { return ifShared<Set>(); }
  const Dictionary* ifDictionary() const { return std::get_if<Dictionary>(&_value); }
  template <typename T>
  std::shared_ptr<T> ifObject() const {
    const Object* object = std::get_if<Object>(&_value);
    return object && *object->type == typeid(T) ? std::static_pointer_cast<T>(object->pointer) : nullptr;
  }

  /// The contents of a value of that kind. Each throws `InvalidArgumentException` for a value of another kind.
  bool asBool() const { return expect(ifBool(), Kind::boolean); }
  std::int64_t asInteger() const { return expect(ifInteger(), Kind::integer); }
  double asDouble() const { return expect(ifDouble(), Kind::real); }
  const std::string& asString() const { return expect(ifString(), Kind::string); }
  const Date& asDate() const { return expect(ifDate(), Kind::date); }
  const Data& asData() const { return expect(ifData(), Kind::data); }
  const URL& asURL() const { return expect(ifURL(), Kind::url); }
  const Array& asArray() const { return expect(ifArray(), Kind::array); }
  const Set& asSet() const { return expect(ifSet(), Kind::set); }
  const Dictionary& asDictionary() const { return expect(ifDictionary(), Kind::dictionary); }
  template <typename T>
  std::shared_ptr<T> asObject() const {
    std::shared_ptr<T> object = ifObject<T>();
    if (!object) throwWrongKind(Kind::object);
    return object;
  }

  /// A number of any kind, or the decimal number that a text starts with; 0 for everything else. Never throws.
  std::int64_t integerValue() const;
  double doubleValue() const;

  /// True for a number other than 0, and for a text that starts with "y", "t" (in either case) or such a number.
  bool boolValue() const;

  /// A dictionary's value for `key`. None when the key is missing or this is no dictionary, so lookups chain.
  const Value& operator[](std::string_view key) const;

  /// For people to read: a text as it stands, a number in decimal, containers in the old property-list style.
  std::string description() const;

  /// Values are equal when their kinds and contents are. Objects are compared by identity.
  friend ORVANE_EXPORT bool operator==(const Value& a, const Value& b);

 private:
  template <typename T>
  using Shared = std::shared_ptr<const T>;

  struct Object {
    std::shared_ptr<void> pointer;
    const std::type_info* type;
  };

  template <typename T>
  const T* ifShared() const {
    const Shared<T>* shared = std::get_if<Shared<T>>(&_value);
    return shared ? shared->get() : nullptr;
  }

  template <typename T>
  const T& expect(const T* contents, Kind wanted) const {
    if (!contents) throwWrongKind(wanted);
    return *contents;
  }

  [[noreturn]] void throwWrongKind(Kind wanted) const;

  // In the order of `Kind`, with long texts, which are shared instead of copied, at the end. A dictionary shares its
  // entries by itself.
  std::variant<std::monostate, Null, bool, std::int64_t, double, std::string, Date, Data, URL, Shared<Array>,
               Shared<Set>, Dictionary, Object, Shared<std::string>>
      _value;
};

ORVANE_EXPORT std::ostream& operator<<(std::ostream& stream, const Value& value);

inline Dictionary::const_iterator Dictionary::end() const { return begin() + size(); }

}  // namespace orvane
