/*
 * Reads values leniently and builds containers from them: a value of the wrong kind reads as 0,
 * none or an empty container. The array and dictionary wrappers read through the shared value
 * until the first change, which brings its contents into a container of their own where later
 * reads and changes go.
 */
#include "webservices/Wrappers.h"

#include <cmath>
#include <limits>
#include <utility>

#include <OrvaneKit/webservices/Types.h>

namespace orvane {

std::int32_t QV_AutoScalar::toInt() const {
  const double number = toDouble();
  const std::int64_t whole = Value(number).integerValue();
  // The comparison rejects fractions, and the range test what 32 bits cannot hold: 7.0 gives 7,
  // while 2.5 and 3000000000 give 0.
  return std::in_range<std::int32_t>(whole) && static_cast<double>(whole) == number ? static_cast<std::int32_t>(whole)
                                                                                    : 0;
}

float QV_AutoScalar::toFloat() const {
  const double number = toDouble();
  // NaN fails this comparison too, so it gives 0, as do 1e39 and the infinities.
  return std::abs(number) <= std::numeric_limits<float>::max() ? static_cast<float>(number) : 0;
}

double QV_AutoScalar::toDouble() const { return typeIDOf(_value) == ZRTypeID::number ? _value.doubleValue() : 0; }

QV_AutoURL::QV_AutoURL(const Value& url) {
  if (url.ifURL()) _url = url.asURL();
  if (url.ifString()) _url = URL::parse(url.asString());
}

Array& QV_AutoArray::getMutableArray() {
  // Readers prefer _shared while it holds an array, so it is emptied here; otherwise changes to
  // _own would go unseen.
  if (_shared.ifArray()) _own = std::exchange(_shared, Value()).asArray();
  return _own;
}

void QV_AutoArray::appendValue(Value value) {
  if (!value.isNone()) getMutableArray().push_back(std::move(value));
}

Dictionary& QV_AutoDict::getMutableDict() {
  if (_shared.ifDictionary()) _own = std::exchange(_shared, Value()).asDictionary();
  return _own;
}

void QV_AutoDict::addValue(std::string key, Value value) {
  if (!value.isNone()) getMutableDict().set(std::move(key), std::move(value));
}

void QV_AutoDict::addNonEmpty(std::string key, const QV_AutoCountable& value) {
  // An empty text is not empty in this sense and is added; an array or dictionary without members
  // is left out.
  if (!value.isEmpty()) addValue(std::move(key), value);
}

Array QV_cfTypeCreateArray(Array array, std::initializer_list<Value> values) {
  for (const Value& value : values) {
    // Ends the list instead of skipping one value: a, none, b adds only a.
    if (value.isNone()) break;
    array.push_back(value);
  }
  return array;
}

Dictionary QV_cfTypeCreateDictionary(Dictionary dictionary, std::initializer_list<Dictionary::value_type> entries) {
  for (const auto& [key, value] : entries) {
    if (value.isNone()) break;
    dictionary.set(key, value);
  }
  return dictionary;
}

std::int32_t QV_getDictNumber(const Dictionary& dictionary, std::string_view key, std::int32_t fallback) {
  const Value& entry = dictionary[key];
  // The fallback does not cover a number that toInt cannot represent: 2.5 gives 0.
  return typeIDOf(entry) == ZRTypeID::number ? QV_AutoScalar(entry).toInt() : fallback;
}

}  // namespace orvane
