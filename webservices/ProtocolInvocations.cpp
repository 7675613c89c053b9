/*
 * Turns a protocol's name into a handler or an invocation, and implements the invocations that go
 * over HTTP. An invocation keeps the protocol and the method name and makes a new handler for each
 * message it writes or reads. Only makeHandler differs between the two protocols.
 */
#include "webservices/ProtocolInvocations.h"

#include "webservices/Debug.h"
#include "webservices/HTTPClosureSource.h"
#include "webservices/SOAPProtocolHandler.h"
#include "webservices/XMLRPCProtocolHandler.h"

namespace orvane {
namespace {

// Both flavours share one handler class, which gets the name and tells them apart by it.
bool isSOAP(std::string_view protocol) {
  return protocol == QV_kWSSOAP1999Protocol || protocol == QV_kWSSOAP2001Protocol;
}

}  // namespace

ProtocolMethodInvocation::ProtocolMethodInvocation(std::string_view protocol, const Dictionary& agreement)
    : QV_WebServiceMethodInvocation(agreement), _protocol(protocol) {
  // A missing name, or one that is not a text, leaves _methodName empty; constructMessage then
  // returns none.
  if (const std::string* name = agreement[kMethodNameKey].ifString()) _methodName.setString(*name);
}

Dictionary ProtocolMethodInvocation::copyAgreement() const {
  QV_AutoDict agreement;
  agreement.addValue(kProtocolTypeKey, _protocol);
  agreement.addNonEmpty(kMethodNameKey, _methodName);
  populateAgreement(agreement);
  return agreement.copyDict();
}

std::optional<Data> ProtocolMethodInvocation::constructMessage(std::optional<std::string>&) const {
  // Checked first because the name is dereferenced below. Missing parameters, by contrast, count
  // as an empty dictionary.
  if (_methodName.isEmpty()) return std::nullopt;
  return makeHandler()->createRequest(*_methodName.getString(), getParameters().value_or(Dictionary()),
                                      getParameterOrder());
}

void ProtocolMethodInvocation::parseReply(QV_WebServiceResult& result, const XMLNode& document) const {
  // An empty name is allowed here. The SOAP reader then reports no missing answer, as it cannot
  // know which entry to expect.
  makeHandler()->parseReply(result, _methodName.getString().value_or(""), document);
}

std::unique_ptr<QV_ClosureSource> ProtocolMethodInvocation::createRunLoopSource() {
  return std::make_unique<QV_HTTPQV_ClosureSource>(*this, getServiceURL());
}

std::unique_ptr<QV_WSProtocolHandler> QV_XMLRPCQV_WebServiceMethodInvocation::makeHandler() const {
  // Passing itself as parent gives the handler this invocation's properties and overrides, so the
  // handler must not outlive it.
  return std::make_unique<QV_XMLRPCProtocolHandler>(this);
}

std::unique_ptr<QV_WSProtocolHandler> QV_SOAPQV_WebServiceMethodInvocation::makeHandler() const {
  return std::make_unique<QV_SOAPProtocolHandler>(protocol(), this);
}

std::unique_ptr<QV_WSProtocolHandler> makeProtocolHandler(std::string_view protocol) {
  QV_wsInitStatics();
  // Names are compared exactly, so case counts. Handlers made here have no parent, unlike those
  // that an invocation makes for itself.
  if (protocol == QV_kWSXMLRPCProtocol) return std::make_unique<QV_XMLRPCProtocolHandler>();
  if (isSOAP(protocol)) return std::make_unique<QV_SOAPProtocolHandler>(std::string(protocol));
  return nullptr;
}

std::shared_ptr<QV_WebServiceMethodInvocation> makeMethodInvocation(std::string_view protocol,
                                                                    const Dictionary& agreement) {
  QV_wsInitStatics();
  if (protocol == QV_kWSXMLRPCProtocol) return std::make_shared<QV_XMLRPCQV_WebServiceMethodInvocation>(agreement);
  if (isSOAP(protocol)) return std::make_shared<QV_SOAPQV_WebServiceMethodInvocation>(protocol, agreement);
  return nullptr;
}

}  // namespace orvane
