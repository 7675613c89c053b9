// Each group of values is one object of a keyed archive, with the type string in the place of a class name.
#include <algorithm>

#include <OrvaneKit/platform/Archive.h>

#include "platform/Text.h"

namespace orvane {
namespace {

constexpr char kValuesKey[] = "values";

bool matches(std::string_view types, const Array& values) {
  return std::equal(types.begin(), types.end(), values.begin(), values.end(),
                    [](char type, const Value& value) { return type == '@' || (type == 'i' && value.ifInteger()); });
}

}  // namespace

void SequentialArchiver::encodeValues(std::string_view types, Array values) {
  if (!matches(types, values)) throw InvalidArgumentException(concat("The values are not of the types \"", types, '"'));
  _archiver.add({.className = std::string(types), .fields = {{kValuesKey, std::move(values)}}});
}

Array SequentialUnarchiver::decodeValues(std::string_view types) {
  const std::optional<KeyedCoder> group = _unarchiver.next();
  const Array* values = group && group->className == types ? group->fields[kValuesKey].ifArray() : nullptr;
  if (!values || !matches(types, *values)) {
    throw InvalidArchiveException(concat("The archive does not go on with values of the types \"", types, '"'));
  }
  return *values;
}

}  // namespace orvane
