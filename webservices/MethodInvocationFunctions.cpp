#include <OrvaneKit/webservices/MethodInvocation.h>

#include "platform/PropertyList.h"
#include "webservices/Handles.h"
#include "webservices/ProtocolInvocations.h"

namespace orvane {

struct QV_OpaqueQV_WSMethodInvocationRef {
  std::shared_ptr<QV_WebServiceMethodInvocation> object;
};

namespace {

QV_WSMethodInvocationRef makeHandle(std::string_view protocol, const Dictionary& agreement) {
  QV_OpaqueQV_WSMethodInvocationRef handle{makeMethodInvocation(protocol, agreement)};
  return handle.object ? std::make_shared<QV_OpaqueQV_WSMethodInvocationRef>(std::move(handle)) : nullptr;
}

Value withoutCredentials(const std::optional<URL>& url) {
  if (!url || !url->password()) return url;
  const std::string& text = url->text();
  const std::size_t authority = text.find("//") + 2;
  return text.substr(0, authority) + text.substr(text.rfind('@', text.find_first_of("/?#", authority)) + 1);
}

}  // namespace

ZRTypeID QV_WSMethodInvocationGetTypeID() { return ZRTypeID::methodInvocation; }

QV_WSMethodInvocationRef QV_WSMethodInvocationCreate(const URL& endpoint, const std::optional<std::string>& methodName,
                                                     std::string_view protocol) {
  QV_WSMethodInvocationRef invocation = makeHandle(protocol, {{kMethodNameKey, methodName}});
  if (invocation) invocation->object->setServiceEndpoint(endpoint);
  return invocation;
}

std::optional<Data> QV_WSMethodInvocationCopySerialization(const QV_WSMethodInvocationRef& invocation) {
  auto list = invocation ? writeXMLPropertyList(invocation->object->copyAgreement()) : std::nullopt;
  if (!list) return std::nullopt;
  return Data(std::move(*list));
}

QV_WSMethodInvocationRef QV_QV_WSMethodInvocationCreateFromSerialization(const Data& serialization) {
  const Value agreement = readXMLPropertyList(serialization.view());
  const std::string* protocol = agreement[kProtocolTypeKey].ifString();
  return protocol ? makeHandle(*protocol, agreement.asDictionary()) : nullptr;
}

std::string description(const QV_WSMethodInvocationRef& invocation) {
  if (!invocation) return "";
  const QV_WebServiceMethodInvocation& object = *invocation->object;
  return QV_cfCreateString("WSMethodInvocation{", invocation.use_count(), "} [",
                           withoutCredentials(object.getServiceURL()), "] [", object.getProperty(kMethodNameKey), ']');
}

void QV_WSMethodInvocationSetParameters(const QV_WSMethodInvocationRef& invocation,
                                        std::optional<Dictionary> parameters, std::optional<ParameterOrder> order) {
  if (invocation) invocation->object->setParameters(std::move(parameters), std::move(order));
}

std::optional<Dictionary> QV_WSMethodInvocationCopyParameters(const QV_WSMethodInvocationRef& invocation,
                                                              std::optional<ParameterOrder>* order) {
  if (!invocation) return std::nullopt;
  if (order) *order = invocation->object->getParameterOrder();
  return invocation->object->getParameters();
}

void QV_WSMethodInvocationSetProperty(const QV_WSMethodInvocationRef& invocation, std::string key, Value value) {
  if (invocation) invocation->object->setProperty(std::move(key), std::move(value));
}

Value QV_WSMethodInvocationCopyProperty(const QV_WSMethodInvocationRef& invocation, std::string_view key) {
  return invocation ? invocation->object->getProperty(key) : Value();
}

void QV_WSMethodInvocationAddSerializationOverride(const QV_WSMethodInvocationRef& invocation, ZRTypeID type,
                                                   SerializationOverride<QV_WSMethodInvocationRef> procedure) {
  addSerializationOverrideTo(invocation, type, std::move(procedure));
}

void QV_WSMethodInvocationAddDeserializationOverride(const QV_WSMethodInvocationRef& invocation,
                                                     std::optional<std::string> namespaceName, std::string elementName,
                                                     DeserializationOverride<QV_WSMethodInvocationRef> procedure) {
  addDeserializationOverrideTo(invocation, std::move(namespaceName), std::move(elementName), std::move(procedure));
}

std::optional<Dictionary> QV_WSMethodInvocationInvoke(const QV_WSMethodInvocationRef& invocation) {
  if (!invocation) return std::nullopt;
  return invocation->object->invoke();
}

void QV_WSMethodInvocationSetCallBack(const QV_WSMethodInvocationRef& invocation, InvocationCallback callback) {
  if (!invocation) return;
  if (!callback) return invocation->object->setCallback(nullptr);
  invocation->object->setCallback(boundToHandle(invocation, std::move(callback)));
}

void QV_WSMethodInvocationScheduleWithRunLoop(const QV_WSMethodInvocationRef& invocation, RunLoop& loop,
                                              std::string_view mode) {
  if (!invocation) return;
  QV_ClosureSource& source = invocation->object->getSource();
  source.addToRunLoop(loop, mode);
  source.signal();
}

void QV_WSMethodInvocationUnscheduleFromRunLoop(const QV_WSMethodInvocationRef& invocation, RunLoop& loop,
                                                std::string_view mode) {
  if (invocation) invocation->object->getSource().removeFromRunLoop(loop, mode);
}

Dictionary QV_wsDebugSOAPResult(std::string_view protocol, const XMLNode& reply) {
  QV_WebServiceResult result;
  QV_SOAPQV_WebServiceMethodInvocation(protocol, {}).parseReply(result, reply);
  return result.dictionary();
}

}  // namespace orvane
