// Searching and comparing texts and collections. Any thread may call these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// The SHA-1 digest of `text` up to its first 0 byte, as 40 lower-case hexadecimal digits.
ORVANE_EXPORT std::string sha1Hash(std::string_view text);

struct StringSearchOptions {
  bool caseInsensitive = false;  ///< For the letters of ASCII.
  bool anchored = false;         ///< Only at the start of the text,
  bool backwards = false;        ///< or, with this, only at its end.
};

/// Whether `sought` occurs in `text`. An empty text occurs nowhere.
ORVANE_EXPORT bool containsString(std::string_view text, std::string_view sought, StringSearchOptions options = {});

template <typename Collection>
struct CollectionChanges {
  Collection addedObjects;
  Collection removedObjects;
};

/// What only `current` holds, and what only `previous` holds, each in the order that it has there.
ORVANE_EXPORT CollectionChanges<Array> changesFromArray(const Array& current, const Array& previous);
ORVANE_EXPORT CollectionChanges<Set> changesFromSet(const Set& current, const Set& previous);

/// The first key whose value equals `object`, or none.
ORVANE_EXPORT std::optional<std::string> keyForObject(const Dictionary& dictionary, const Value& object);

inline bool containsObject(const Dictionary& dictionary, const Value& object) {
  return keyForObject(dictionary, object).has_value();
}

}  // namespace orvane
