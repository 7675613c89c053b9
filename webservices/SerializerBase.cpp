#include "webservices/SerializerBase.h"

namespace orvane {

bool QV_wildcardMatches(std::optional<std::string_view> value, std::optional<std::string_view> pattern) {
  if (pattern == "" || pattern == "*") return true;
  return value && pattern ? equalsIgnoringCase(*value, *pattern) : value == pattern;
}

Value QV_WSSerializerBase::getProperty(std::string_view key) const {
  Value inherited = _parent ? _parent->getProperty(key) : Value();
  return inherited.isNone() ? _properties[key] : inherited;
}

void QV_WSSerializerBase::addProperties(const Dictionary& properties) {
  for (const auto& [key, value] : properties) {
    if (!_properties.contains(key)) _properties.set(key, value);
  }
}

void QV_WSSerializerBase::addSerializationOverride(ZRTypeID type, Serializer serializer) {
  _serializationOverrides.push_back({type, std::move(serializer)});
}

void QV_WSSerializerBase::addDeserializationOverride(std::optional<std::string> namespacePattern,
                                                     std::optional<std::string> namePattern,
                                                     Deserializer deserializer) {
  _deserializationOverrides.push_back({std::move(namespacePattern), std::move(namePattern), std::move(deserializer)});
}

std::optional<std::string> QV_WSSerializerBase::seriailizeOverride(const Value& value) const {
  if (value.isNone()) return std::nullopt;
  std::optional<std::string> inherited = _parent ? _parent->seriailizeOverride(value) : std::nullopt;
  for (const auto& [type, serializer] : _serializationOverrides) {
    if (type == typeIDOf(value)) return serializer(value);
  }
  return inherited;
}

Value QV_WSSerializerBase::deserilizeOverride(const XMLNode& element, const NamespaceTable& table,
                                              std::string_view name, const XMLNode& root) const {
  Value inherited = _parent ? _parent->deserilizeOverride(element, table, name, root) : Value();
  if (!inherited.isNone() || _deserializationOverrides.empty()) return inherited;

  const auto [namespaceName, localName] = QV_xmlNamespaceQualify(table, name);
  for (const auto& [namespacePattern, namePattern, deserializer] : _deserializationOverrides) {
    if (QV_wildcardMatches(namespaceName, namespacePattern) && QV_wildcardMatches(localName, namePattern)) {
      return deserializer(element, root);
    }
  }
  return {};
}

}  // namespace orvane
