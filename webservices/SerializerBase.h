#pragma once

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/XMLNode.h>
#include <OrvaneKit/webservices/Types.h>

#include "webservices/Namespaces.h"

namespace orvane {

/// The patterns "" and "*" match anything, even none. Otherwise both must be none, or equal in any case.
bool QV_wildcardMatches(std::optional<std::string_view> value, std::optional<std::string_view> pattern);

/// The properties and overrides of a protocol handler or an invocation. One thread at a time may use it.
class QV_WSSerializerBase {
 public:
  using Serializer = std::function<std::optional<std::string>(const Value& value)>;
  using Deserializer = std::function<Value(const XMLNode& element, const XMLNode& root)>;

  /// `parent`, if any, outlives this object.
  explicit QV_WSSerializerBase(const QV_WSSerializerBase* parent = nullptr) : _parent(parent) {}
  virtual ~QV_WSSerializerBase() = default;

  /// None removes the key.
  void setProperty(std::string key, Value value) { _properties.set(std::move(key), std::move(value)); }

  /// The parent's value holds over this object's own.
  Value getProperty(std::string_view key) const;

  /// Adds the entries that this object does not hold yet.
  void addProperties(const Dictionary& properties);

  /// Of several overrides that match, the first added is used.
  void addSerializationOverride(ZRTypeID type, Serializer serializer);
  void addDeserializationOverride(std::optional<std::string> namespacePattern, std::optional<std::string> namePattern,
                                  Deserializer deserializer);

  /// The markup that stands for `value`; none leaves it to the protocol. An own override holds over the parent's.
  std::optional<std::string> seriailizeOverride(const Value& value) const;

  /// The value that `element` stands for; none leaves it to the protocol. The parent is asked first.
  Value deserilizeOverride(const XMLNode& element, const NamespaceTable& table, std::string_view name,
                           const XMLNode& root) const;

 protected:
  const Dictionary& ownProperties() const { return _properties; }

 private:
  struct SerializerEntry {
    ZRTypeID type;
    Serializer serializer;
  };

  struct DeserializerEntry {
    std::optional<std::string> namespacePattern;
    std::optional<std::string> namePattern;
    Deserializer deserializer;
  };

  Dictionary _properties;
  // Lists, because an override may add another while it runs.
  std::list<SerializerEntry> _serializationOverrides;
  std::list<DeserializerEntry> _deserializationOverrides;
  const QV_WSSerializerBase* _parent;
};

}  // namespace orvane
