// The types that the functions of the web-services core share.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <OrvaneKit/platform/Value.h>
#include <OrvaneKit/platform/XMLNode.h>

namespace orvane {

/// The keys of a parameter dictionary, in the order in which they are written.
using ParameterOrder = std::vector<std::string>;

/// The run-time type of a value or a handle. Integers and reals share one.
enum class ZRTypeID {
  none,
  null,
  boolean,
  number,
  string,
  date,
  data,
  url,
  array,
  set,
  dictionary,
  object,
  protocolHandler,
  methodInvocation,
  description,
};

/// The kinds of value that documents carry.
enum class QV_WSTypeID { unknown, null, boolean, integer, real, string, date, data, array, dictionary };

/// Answers the markup that stands for `value`, which is written as it is; none leaves the value to the protocol. SOAP
/// replaces each "%@" in it by the element's name.
template <typename Handle>
using SerializationOverride = std::function<std::optional<std::string>(const Handle& handle, const Value& value)>;

/// Answers the value that a SOAP `element` stands for; none leaves it to the protocol. It is set for a namespace and a
/// name, which match in any case. "" and "*" match all of them, and no namespace matches the elements that have none.
template <typename Handle>
using DeserializationOverride = std::function<Value(const Handle& handle, const XMLNode& element, const XMLNode& root)>;

ORVANE_EXPORT ZRTypeID typeIDOf(const Value& value);
ORVANE_EXPORT QV_WSTypeID QV_WSGetQV_WSTypeIDFromZRType(const Value& value);

/// `ZRTypeID::none` for an unknown kind.
ORVANE_EXPORT ZRTypeID QV_WSGetZRTypeIDFromQV_WSTypeID(QV_WSTypeID type);

/// Whether a result dictionary holds a fault, the server's or the library's.
ORVANE_EXPORT bool QV_WSMethodResultIsFault(const Dictionary& result);

/// The switches for debug lines and trace lines on the standard error stream. When the first handle is made, each is
/// set to 1 if its environment variable, "WSDebug" or "WSDebugVerbose", exists.
ORVANE_EXPORT extern std::atomic<std::int32_t> QV_gWSDebug;
ORVANE_EXPORT extern std::atomic<std::int32_t> QV_gWSDebugVerbose;

}  // namespace orvane
