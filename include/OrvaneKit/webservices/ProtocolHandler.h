// Protocol handlers write and read the documents of XML-RPC or SOAP, for clients and servers that do their own HTTP.
//
// One thread at a time may use a handle. Given a null handle, every function does nothing and answers none. A document
// is none when a text holds what XML, or the document's encoding, cannot carry.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/webservices/Constants.h>
#include <OrvaneKit/webservices/Types.h>

namespace orvane {

struct QV_OpaqueQV_WSProtocolHandlerRef;
using QV_WSProtocolHandlerRef = std::shared_ptr<QV_OpaqueQV_WSProtocolHandlerRef>;

ORVANE_EXPORT ZRTypeID QV_WSProtocolHandlerGetTypeID();

/// Null unless `protocol` is `QV_kWSXMLRPCProtocol`, `QV_kWSSOAP1999Protocol` or `QV_kWSSOAP2001Protocol`.
ORVANE_EXPORT QV_WSProtocolHandlerRef QV_WSProtocolHandlerCreate(std::string_view protocol);

/// For people to read.
ORVANE_EXPORT std::string description(const QV_WSProtocolHandlerRef& handler);

/// A request in UTF-8. Without an `order`, XML-RPC takes the dictionary's and SOAP writes no parameters.
ORVANE_EXPORT std::optional<Data> QV_WSProtocolHandlerCopyRequestDocument(
    const QV_WSProtocolHandlerRef& handler, std::string_view methodName, const Dictionary& parameters,
    const std::optional<ParameterOrder>& order = std::nullopt);

/// The result dictionary of a reply. One that cannot be read, or a SOAP reply that answers another method, gives the
/// fault `kWSTransportError`.
ORVANE_EXPORT std::optional<Dictionary> QV_WSProtocolHandlerCopyReplyDictionary(const QV_WSProtocolHandlerRef& handler,
                                                                                std::string_view methodName,
                                                                                const Data& reply);

/// The method and parameters of a request, under `kWSMethodName` and the keys beside it; none when it cannot be read.
ORVANE_EXPORT std::optional<Dictionary> QV_WSProtocolHandlerCopyRequestDictionary(
    const QV_WSProtocolHandlerRef& handler, const Data& request);

/// The answers to the request whose dictionary is `context`. `fault` holds `QV_kWSFaultCode` and `QV_kWSFaultString`.
ORVANE_EXPORT std::optional<Data> QV_WSProtocolHandlerCopyReplyDocument(const QV_WSProtocolHandlerRef& handler,
                                                                        const Dictionary& context, const Value& result);
ORVANE_EXPORT std::optional<Data> QV_WSProtocolHandlerCopyFaultDocument(const QV_WSProtocolHandlerRef& handler,
                                                                        const Dictionary& context,
                                                                        const Dictionary& fault);

/// Setting none removes the property.
ORVANE_EXPORT Value QV_WSProtocolHandlerCopyProperty(const QV_WSProtocolHandlerRef& handler, std::string_view key);
ORVANE_EXPORT void QV_WSProtocolHandlerSetProperty(const QV_WSProtocolHandlerRef& handler, std::string key,
                                                   Value value);

/// Of several overrides that match, the first one set is used.
ORVANE_EXPORT void QV_WSProtocolHandlerSetSerializationOverride(
    const QV_WSProtocolHandlerRef& handler, ZRTypeID type, SerializationOverride<QV_WSProtocolHandlerRef> procedure);
ORVANE_EXPORT void QV_WSProtocolHandlerSetDeserializationOverride(
    const QV_WSProtocolHandlerRef& handler, std::optional<std::string> namespaceName, std::string elementName,
    DeserializationOverride<QV_WSProtocolHandlerRef> procedure);

}  // namespace orvane
