#include <algorithm>
#include <iterator>

#include <OrvaneKit/Support/CollectionAdditions.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/Digest.h"
#include "platform/Text.h"

namespace orvane {
namespace {

Array difference(const Array& objects, const Array& others) {
  Array result;
  std::copy_if(objects.begin(), objects.end(), std::back_inserter(result),
               [&](const Value& object) { return std::find(others.begin(), others.end(), object) == others.end(); });
  return result;
}

Set difference(const Set& objects, const Set& others) {
  Set result;
  std::set_difference(objects.begin(), objects.end(), others.begin(), others.end(),
                      std::inserter(result, result.end()));
  return result;
}

}  // namespace

std::string sha1Hash(std::string_view text) {
  std::string digest = hexDigest(Digest::sha1, text.substr(0, text.find('\0')));
  if (digest.empty()) {
    throw InternalInconsistencyException("SHA-1 is not available", __func__, "src/Support/CollectionAdditions",
                                         __LINE__);
  }
  return digest;
}

bool containsString(std::string_view text, std::string_view sought, StringSearchOptions options) {
  if (options.caseInsensitive) {
    options.caseInsensitive = false;
    return containsString(lowercase(text), lowercase(sought), options);
  }
  if (sought.empty()) return false;
  if (!options.anchored) return text.find(sought) != text.npos;
  return options.backwards ? text.ends_with(sought) : text.starts_with(sought);
}

CollectionChanges<Array> changesFromArray(const Array& current, const Array& previous) {
  return {difference(current, previous), difference(previous, current)};
}

CollectionChanges<Set> changesFromSet(const Set& current, const Set& previous) {
  return {difference(current, previous), difference(previous, current)};
}

std::optional<std::string> keyForObject(const Dictionary& dictionary, const Value& object) {
  for (const auto& [key, value] : dictionary) {
    if (value == object) return key;
  }
  return std::nullopt;
}

}  // namespace orvane
