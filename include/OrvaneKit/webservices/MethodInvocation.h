// A method invocation carries out one XML-RPC or SOAP call over HTTP.
//
//     const auto add = QV_WSMethodInvocationCreate(*URL::parse("http://host/RPC2"), "add", QV_kWSXMLRPCProtocol);
//     QV_WSMethodInvocationSetParameters(add, Dictionary{{"a", 2}, {"b", 3}});
//     const Dictionary result = *QV_WSMethodInvocationInvoke(add);
//     if (!QV_WSMethodResultIsFault(result)) std::cout << result[QV_kWSMethodInvocationResult] << '\n';
//
// No thread is started. One thread at a time may use a handle, and while its call is under way only the thread whose
// loop runs it. Dropping the last handle ends the call without a callback. Given a null handle, every function does
// nothing and answers none.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/RunLoop.h>
#include <OrvaneKit/webservices/Constants.h>
#include <OrvaneKit/webservices/Types.h>

namespace orvane {

struct QV_OpaqueQV_WSMethodInvocationRef;
using QV_WSMethodInvocationRef = std::shared_ptr<QV_OpaqueQV_WSMethodInvocationRef>;

/// Gets the result dictionary, on the thread of the run loop. It may drop the invocation.
using InvocationCallback = std::function<void(const QV_WSMethodInvocationRef& invocation, Dictionary result)>;

ORVANE_EXPORT ZRTypeID QV_WSMethodInvocationGetTypeID();

/// Null unless `protocol` is `QV_kWSXMLRPCProtocol`, `QV_kWSSOAP1999Protocol` or `QV_kWSSOAP2001Protocol`.
ORVANE_EXPORT QV_WSMethodInvocationRef QV_WSMethodInvocationCreate(const URL& endpoint,
                                                                   const std::optional<std::string>& methodName,
                                                                   std::string_view protocol);

/// The protocol, method, endpoint, parameters and properties as an XML property list, secrets among them included. None
/// when one of them is of a kind that such a list cannot hold: a null, a URL or an object, say.
ORVANE_EXPORT std::optional<Data> QV_WSMethodInvocationCopySerialization(const QV_WSMethodInvocationRef& invocation);

/// A new invocation from such a list; null for any other data.
ORVANE_EXPORT QV_WSMethodInvocationRef QV_QV_WSMethodInvocationCreateFromSerialization(const Data& serialization);

/// For people to read. It leaves out a user and a password in the endpoint.
ORVANE_EXPORT std::string description(const QV_WSMethodInvocationRef& invocation);

/// Without an `order`, that of the parameters' keys is taken.
ORVANE_EXPORT void QV_WSMethodInvocationSetParameters(const QV_WSMethodInvocationRef& invocation,
                                                      std::optional<Dictionary> parameters,
                                                      std::optional<ParameterOrder> order = std::nullopt);
ORVANE_EXPORT std::optional<Dictionary> QV_WSMethodInvocationCopyParameters(
    const QV_WSMethodInvocationRef& invocation, std::optional<ParameterOrder>* order = nullptr);

/// Setting none removes the property.
ORVANE_EXPORT void QV_WSMethodInvocationSetProperty(const QV_WSMethodInvocationRef& invocation, std::string key,
                                                    Value value);
ORVANE_EXPORT Value QV_WSMethodInvocationCopyProperty(const QV_WSMethodInvocationRef& invocation, std::string_view key);

/// Of several overrides that match, the first one added is used.
ORVANE_EXPORT void QV_WSMethodInvocationAddSerializationOverride(
    const QV_WSMethodInvocationRef& invocation, ZRTypeID type,
    SerializationOverride<QV_WSMethodInvocationRef> procedure);
ORVANE_EXPORT void QV_WSMethodInvocationAddDeserializationOverride(
    const QV_WSMethodInvocationRef& invocation, std::optional<std::string> namespaceName, std::string elementName,
    DeserializationOverride<QV_WSMethodInvocationRef> procedure);

/// Carries out the call and answers its result dictionary, in which every failure is a fault. It blocks, serves nothing
/// else of the thread's run loop, and clears the callback. A second call is a fault.
ORVANE_EXPORT std::optional<Dictionary> QV_WSMethodInvocationInvoke(const QV_WSMethodInvocationRef& invocation);

/// Who hears of the end of a scheduled call. An empty callback removes the one that was set.
ORVANE_EXPORT void QV_WSMethodInvocationSetCallBack(const QV_WSMethodInvocationRef& invocation,
                                                    InvocationCallback callback);

/// The call starts when `loop` next runs in `mode`, and goes on whenever it runs in that mode. Scheduling a call that
/// is over, or that waits for its first bytes, gives the callback a fault.
ORVANE_EXPORT void QV_WSMethodInvocationScheduleWithRunLoop(const QV_WSMethodInvocationRef& invocation, RunLoop& loop,
                                                            std::string_view mode);

/// No callback comes from that mode afterwards.
ORVANE_EXPORT void QV_WSMethodInvocationUnscheduleFromRunLoop(const QV_WSMethodInvocationRef& invocation, RunLoop& loop,
                                                              std::string_view mode);

/// The result dictionary that a SOAP invocation without a method name makes of the document `reply`.
ORVANE_EXPORT Dictionary QV_wsDebugSOAPResult(std::string_view protocol, const XMLNode& reply);

}  // namespace orvane
