/*
 * Feeds fuzz input to the XML-RPC, SOAP and WSDL code and passes the results on to the calls that
 * depend on them. The two protocol targets share exchange, which decodes the bytes and encodes
 * again what came out. The WSDL target parses a description and then looks up the names that the
 * description itself lists. The answers serve only to reach further calls, and are otherwise
 * dropped.
 */
#include <OrvaneKit/webservices/Description.h>
#include <OrvaneKit/webservices/ProtocolHandler.h>

#include "tests/fuzz/Targets.h"
#include "webservices/WSDLParser.h"

namespace orvane::fuzz {
namespace {

/// Reads `input` as the reply to a call of "m" and as a request, and writes again what it holds.
void exchange(std::string_view protocol, std::string_view input) {
  const QV_WSProtocolHandlerRef handler = QV_WSProtocolHandlerCreate(protocol);
  const Data document(input);
  // Here value() throws on an empty result, so the target demands a reply dictionary for any bytes
  // at all, whereas the request below may be absent.
  const Dictionary reply = QV_WSProtocolHandlerCopyReplyDictionary(handler, "m", document).value();
  // The decoded result becomes the parameter of a new call, so the writer meets whatever values
  // the reader can produce.
  QV_WSProtocolHandlerCopyRequestDocument(handler, "m", {{"p", reply[QV_kWSMethodInvocationResult]}},
                                          ParameterOrder{"p"});

  if (const std::optional<Dictionary> request = QV_WSProtocolHandlerCopyRequestDictionary(handler, document)) {
    QV_WSProtocolHandlerCopyReplyDocument(handler, *request, (*request)[kWSMethodParameters]);
    QV_WSProtocolHandlerCopyFaultDocument(handler, *request, reply);
  }
}

// Turns missing names into an empty list, so the loops below simply do nothing. The vector is
// returned by value, and a range-for keeps it alive until the loop ends.
std::vector<std::string> each(WSDLNames names) { return std::move(names).value_or(std::vector<std::string>()); }

void askAboutBinding(const QV_WSDescriptionRef& description, std::string_view binding) {
  QV_WSCopySOAPBindingStyle(description, binding);
  QV_WSCopyBindingExtensions(description, binding);
  const std::string portType = QV_WSCopyBindingType(description, binding).value_or("");
  for (const std::string& operation : each(QV_WSCopyBindingOperationNames(description, binding))) {
    QV_WSCopySOAPBindingOperationSOAPAction(description, binding, operation);
    std::vector<std::string> actions = each(QV_WSCopyBindingOperationFaultNames(description, binding, operation));
    // Input and output join the fault names, so an operation with two faults is asked about four
    // actions, and one without faults still about two.
    actions.insert(actions.end(), {kWSInputAction, kWSOutputAction});
    for (const std::string& action : actions) {
      QV_WSCopySOAPBindingOperationActionBodyUse(description, binding, operation, action);
      QV_WSCopyPortTypeOperationActionMessage(description, portType, operation, action);
    }
  }
}

void askAbout(const QV_WSDescriptionRef& description) {
  QV_QV_WSCopyTypesExtensions(description);
  QV_QV_WSCopyTypesEffectiveNamespace(description);
  QV_WSCopyType(description, "urn:t:T");
  for (const std::string& binding : each(QV_WSCopyBindingNames(description))) askAboutBinding(description, binding);
  for (const std::string& service : each(QV_WSCopyServiceNames(description))) {
    for (const std::string& port : each(QV_WSCopyServicePortNames(description, service))) {
      QV_WSCopySOAPServicePortAddressLocation(description, service, port);
    }
  }
  for (const std::string& message : each(QV_WSCopyMessageNames(description))) {
    for (const std::string& part : each(QV_WSCopyMessagePartNames(description, message))) {
      QV_WSCopyMessagePartNameType(description, message, part);
      QV_WSCopyMessagePartNameElement(description, message, part);
    }
  }
}

}  // namespace

void xmlRPC(std::string_view input) { exchange(QV_kWSXMLRPCProtocol, input); }

void soap(std::string_view input) {
  // The parity of the length picks the protocol, so no byte of the document is spent on the
  // choice: 100 bytes go to the first, 101 to the second.
  exchange(input.size() % 2 == 0 ? QV_kWSSOAP1999Protocol : QV_kWSSOAP2001Protocol, input);
}

/// What follows the first form feed is the document that every import gets.
void wsdl(std::string_view input) {
  // For an A, a form feed and a B, end is 1: A is the description and B the import. Without a form
  // feed, substr takes the whole input and fetch finds nothing.
  const std::size_t end = input.find('\f');
  const auto fetch = [&](const URL& url) -> std::optional<WSDLDocument> {
    if (end == input.npos) return std::nullopt;
    return WSDLDocument{std::string(input.substr(end + 1)), url};
  };
  const auto description = std::make_shared<QV_OpaqueQV_WSDescriptionRef>();
  if (!description->parse(Data(input.substr(0, end)), fetch)) askAbout(description);
}

}  // namespace orvane::fuzz
