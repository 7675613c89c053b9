#include "src/Comments/QVIndexUtilities.h"

#include <algorithm>

#include <OrvaneKit/Comments/IndexKeys.h>

#include "platform/Text.h"

namespace orvane {
namespace {

std::vector<std::string> textsOf(const Value& list) {
  if (list.isNone() || list.isNull()) return {};
  if (const Set* members = list.ifSet()) return {members->begin(), members->end()};
  if (!list.ifArray()) return {list.description()};
  std::vector<std::string> texts;
  for (const Value& element : list.asArray()) texts.push_back(element.description());
  return texts;
}

std::string scopeText(const Value& scopes, std::string_view ownerName) {
  const std::vector<std::string> names = textsOf(scopes);
  const auto isNamed = [&names](std::string_view scope) { return std::ranges::count(names, scope) > 0; };
  if (!isNamed(kQVGlobalScope)) return concat('/', ownerName);
  return isNamed(kQVLocalScope) ? concat('/', ownerName, "+/") : "/";
}

/// None when nothing of the resource itself is to be indexed.
Value indexParts(const Value& attributes) {
  const auto isOn = [&](const char* key) { return !attributes[key].isNumber() || attributes[key].boolValue(); };
  if (isOn(kQVIndexMeta)) return isOn(kQVIndexContent) ? "both" : "props";
  return isOn(kQVIndexContent) ? Value("content") : Value();
}

}  // namespace

QVIndexUtilities::Entry QVIndexUtilities::processIndexAttributes(const Value& attributes, std::string_view ownerName) {
  Entry entry;
  entry.options.set(kQVSearchScopes, scopeText(attributes[kQVSearchScopes], ownerName));
  entry.options.set(kQVIndexParts, indexParts(attributes));
  if (attributes[kQVIndexComments].isNumber()) entry.options.set(kQVIndexComments, attributes[kQVIndexComments]);

  if (attributes.ifDictionary()) entry.properties = attributes.asDictionary();
  for (const char* option : {kQVIndexMeta, kQVIndexContent, kQVSearchScopes}) entry.properties.erase(option);
  if (!entry.options[kQVIndexComments].boolValue()) entry.properties.erase(kQVIndexComments);

  const std::string tags = join(textsOf(attributes[kQVSearchTags]), "\" \"");
  entry.properties.set(kQVSearchTags, tags.empty() ? Value() : Value(tags));
  return entry;
}

}  // namespace orvane
