/*
 * Offers protocol handlers through free functions on a shared handle. QV_WSProtocolHandlerCreate
 * picks the handler for a protocol, and the document functions pass their arguments on to it, two
 * for each direction and one for faults. With a null handle those functions and the property
 * functions do nothing and return an empty result, so the outcome of a failed creation can be
 * passed along unchecked.
 */
#include <OrvaneKit/webservices/ProtocolHandler.h>

#include "webservices/Handles.h"
#include "webservices/ProtocolInvocations.h"

namespace orvane {

// The sole owner of its handler, which goes when the last copy of the handle does.
// QV_WSProtocolHandlerCreate never hands out one without an object, so the functions below test
// only the handle.
struct QV_OpaqueQV_WSProtocolHandlerRef {
  std::unique_ptr<QV_WSProtocolHandler> object;
};

ZRTypeID QV_WSProtocolHandlerGetTypeID() { return ZRTypeID::protocolHandler; }

QV_WSProtocolHandlerRef QV_WSProtocolHandlerCreate(std::string_view protocol) {
  // Built on the stack first, so that an unknown protocol gives a null handle instead of a handle
  // around nothing.
  QV_OpaqueQV_WSProtocolHandlerRef handle{makeProtocolHandler(protocol)};
  return handle.object ? std::make_shared<QV_OpaqueQV_WSProtocolHandlerRef>(std::move(handle)) : nullptr;
}

std::string description(const QV_WSProtocolHandlerRef& handler) {
  // The number is that of the handles sharing the object at this moment, so it can differ from one
  // call to the next.
  return handler ? concat("QV_OpaqueQV_WSProtocolHandlerRef{", handler.use_count(), '}') : "";
}

std::optional<Data> QV_WSProtocolHandlerCopyRequestDocument(const QV_WSProtocolHandlerRef& handler,
                                                            std::string_view methodName, const Dictionary& parameters,
                                                            const std::optional<ParameterOrder>& order) {
  // None can mean a null handle or a handler that could not write the request; the caller cannot
  // tell which.
  return handler ? handler->object->createRequest(methodName, parameters, order) : std::nullopt;
}

std::optional<Dictionary> QV_WSProtocolHandlerCopyReplyDictionary(const QV_WSProtocolHandlerRef& handler,
                                                                  std::string_view methodName, const Data& reply) {
  if (!handler) return std::nullopt;
  // The bytes are read as UTF-8. No place for an error text is passed, so a caller learns that
  // reading failed but not why.
  return handler->object->parseReplyData(methodName, reply, Encoding::utf8, nullptr);
}

std::optional<Dictionary> QV_WSProtocolHandlerCopyRequestDictionary(const QV_WSProtocolHandlerRef& handler,
                                                                    const Data& request) {
  // Reads as UTF-8 and drops the error text, just as for replies.
  return handler ? handler->object->parsePostData(request, Encoding::utf8, nullptr) : std::nullopt;
}

std::optional<Data> QV_WSProtocolHandlerCopyReplyDocument(const QV_WSProtocolHandlerRef& handler,
                                                          const Dictionary& context, const Value& result) {
  return handler ? handler->object->createReply(context, result) : std::nullopt;
}

std::optional<Data> QV_WSProtocolHandlerCopyFaultDocument(const QV_WSProtocolHandlerRef& handler,
                                                          const Dictionary& context, const Dictionary& fault) {
  return handler ? handler->object->createFault(context, fault) : std::nullopt;
}

Value QV_WSProtocolHandlerCopyProperty(const QV_WSProtocolHandlerRef& handler, std::string_view key) {
  // A null handle gives the same none value as a default-constructed Value.
  return handler ? handler->object->getProperty(key) : Value();
}

void QV_WSProtocolHandlerSetProperty(const QV_WSProtocolHandlerRef& handler, std::string key, Value value) {
  if (handler) handler->object->setProperty(std::move(key), std::move(value));
}

void QV_WSProtocolHandlerSetSerializationOverride(const QV_WSProtocolHandlerRef& handler, ZRTypeID type,
                                                  SerializationOverride<QV_WSProtocolHandlerRef> procedure) {
  // The handle itself is passed on, not the object in it, because the procedure's type is written
  // in terms of the handle.
  addSerializationOverrideTo(handler, type, std::move(procedure));
}

void QV_WSProtocolHandlerSetDeserializationOverride(const QV_WSProtocolHandlerRef& handler,
                                                    std::optional<std::string> namespaceName, std::string elementName,
                                                    DeserializationOverride<QV_WSProtocolHandlerRef> procedure) {
  addDeserializationOverrideTo(handler, std::move(namespaceName), std::move(elementName), std::move(procedure));
}

}  // namespace orvane
