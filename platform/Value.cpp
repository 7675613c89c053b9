/*
 * Implements a value that holds one of several kinds, with its conversions, description and
 * equality. The kind is read off the index of the alternative in _value, save for long strings,
 * which have one of their own. The conversions lean on each other in one direction: boolValue on
 * doubleValue and integerValue, doubleValue on integerValue, which calls neither.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/Value.h>

#include "platform/Text.h"

namespace orvane {
namespace {

/// What a `std::string` holds without allocating, and so copies for less than a shared pointer.
constexpr std::size_t kLongestUnsharedText = 15;

// The names stand in the order of the enumerators, which index them.
const char* nameOf(Value::Kind kind) {
  constexpr const char* kNames[] = {"none", "null", "boolean", "integer", "real",       "string", "date",
                                    "data", "URL",  "array",   "set",     "dictionary", "object"};
  return kNames[static_cast<int>(kind)];
}

std::int64_t truncated(double number) {
  using Limits = std::numeric_limits<std::int64_t>;
  if (std::isnan(number)) return 0;
  // As a double the maximum rounds up to 2^63, which no longer fits, so equality must be caught
  // too; casting a number out of range is undefined.
  if (number >= static_cast<double>(Limits::max())) return Limits::max();
  if (number <= static_cast<double>(Limits::min())) return Limits::min();
  return static_cast<std::int64_t>(number);
}

template <typename Elements>
std::string describeEach(const Elements& elements) {
  std::vector<std::string> texts;
  for (const auto& element : elements) texts.push_back(Value(element).description());
  return join(texts, ", ");
}

}  // namespace

Value::Value(std::string text) {
  // Length alone decides the form, so equal strings land in the same alternative, and operator==
  // may compare the indexes first.
  if (text.size() <= kLongestUnsharedText) {
    _value = std::move(text);
  } else {
    _value = std::make_shared<const std::string>(std::move(text));
  }
}

Value::Value(Array array) : _value(std::make_shared<const Array>(std::move(array))) {}
Value::Value(Set set) : _value(std::make_shared<const Set>(std::move(set))) {}
// A value never changes, so a dictionary that it takes over needs no room to grow.
Value::Value(Dictionary dictionary) : _value(std::move(dictionary)) { std::get<Dictionary>(_value).shrinkToFit(); }

Value::Kind Value::kind() const {
  // The cast needs the other alternatives to stand in the order of Kind's enumerators.
  return std::holds_alternative<Shared<std::string>>(_value) ? Kind::string : static_cast<Kind>(_value.index());
}

const std::string* Value::ifString() const {
  const std::string* text = std::get_if<std::string>(&_value);
  return text ? text : ifShared<std::string>();
}

std::int64_t Value::integerValue() const {
  if (const auto* number = ifInteger()) return *number;
  if (const auto* flag = ifBool()) return *flag;
  if (const auto* number = ifDouble()) return truncated(*number);
  if (const auto* text = ifString()) return leadingInteger(*text).value_or(0);
  return 0;
}

double Value::doubleValue() const {
  if (const auto* number = ifDouble()) return *number;
  if (const auto* text = ifString()) return leadingDouble(*text).value_or(0);
  return static_cast<double>(integerValue());
}

bool Value::boolValue() const {
  // Text is true if it starts with Y or T in either case, or with a number that is not zero as an
  // integer: "yes" and "10" are true, "no" and "" are not.
  if (const auto* text = ifString()) return trim(*text).find_first_of("YyTt") == 0 || integerValue() != 0;
  return doubleValue() != 0;
}

const Value& Value::operator[](std::string_view key) const {
  // Not destroyed, so a reference into it stays valid even while the program exits. A value that
  // is no dictionary is looked up as an empty one, so lookups can be chained.
  static const Dictionary* const kEmpty = new Dictionary;
  const Dictionary* dictionary = ifDictionary();
  return (dictionary ? *dictionary : *kEmpty)[key];
}

std::string Value::description() const {
  switch (kind()) {
    case Kind::none:
      return "(null)";
    case Kind::null:
      return "<null>";
    case Kind::boolean:
    case Kind::integer:
      return std::to_string(integerValue());
    case Kind::real:
      return doubleText(asDouble());
    case Kind::string:
      return asString();
    case Kind::date:
      return asDate().isoText();
    case Kind::data:
      return concat('<', hexOfBytes(asData().view()), '>');
    case Kind::url:
      return asURL().text();
    case Kind::array:
      return concat('(', describeEach(asArray()), ')');
    case Kind::set:
      return concat("{(", describeEach(asSet()), ")}");
    case Kind::dictionary: {
      std::string text = "{";
      // The last entry gets its "; " too, as in "{a = 1; }". Keys and strings go in unquoted, so
      // the text cannot in general be read back.
      for (const auto& [key, value] : asDictionary()) append(text, key, " = ", value.description(), "; ");
      return text + '}';
    }
    case Kind::object:
      break;
  }
  return concat("<object ", pointerText(std::get<Object>(_value).pointer.get()), '>');
}

void Value::throwWrongKind(Kind wanted) const {
  throw InvalidArgumentException(concat("Expected a value of kind ", nameOf(wanted), ", found ", nameOf(kind())));
}

bool operator==(const Value& a, const Value& b) {
  // An integer 1 and a real 1.0 differ in index and so are unequal. Past this line std::get finds
  // the same alternative in both.
  if (a._value.index() != b._value.index()) return false;
  return std::visit(
      [&b]<typename T>(const T& left) {
        const T& right = std::get<T>(b._value);
        // An object equals only itself, while what is shared below is compared by content.
        if constexpr (std::same_as<T, Value::Object>) {
          return left.pointer == right.pointer;
        } else if constexpr (requires { typename T::element_type; }) {
          return *left == *right;
        } else {
          return left == right;
        }
      },
      a._value);
}

std::ostream& operator<<(std::ostream& stream, const Value& value) { return stream << value.description(); }

}  // namespace orvane
