// The half of the SOAP handler that reads envelopes (SOAP 1.1, 4).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "webservices/Debug.h"
#include "webservices/SOAPProtocolHandler.h"
#include "webservices/SOAPValueReader.h"
#include "webservices/TreeHelpers.h"

namespace orvane {
namespace {

// Used for both flavours, which share the envelope and differ only in their schema.
constexpr std::string_view kEnvelopeNamespace = QV_WS_SOAP_1999_ENVELOPE_NAMESPACE;
// Stands for a fault code that is present but yields no number other than zero.
constexpr std::int32_t kSymbolicFaultCode = -1;

using Read = decltype(ElementReader::read);

/// Hands the envelope's header and its one body to their readers. `trace` starts the names in the trace lines.
ErrorText readEnvelope(const XMLNode& document, std::string defaultNamespace, std::string_view trace,
                       const std::function<void(const XMLNode&)>& takeHeader, const Read& takeBody) {
  bool hasEnvelope = false;
  bool hasBody = false;
  // Never fails, and runs once for each header, so takeHeader has to cope with several calls.
  const auto readHeader = [&](const XMLNode& header, const NamespaceTable&) -> ErrorText {
    traceLine("in ", trace, "Header\n");
    takeHeader(header);
    return std::nullopt;
  };
  const auto readBody = [&](const XMLNode& body, const NamespaceTable& table) -> ErrorText {
    traceLine("in ", trace, "Body\n");
    // The flag is set before the body is read. A second body is therefore refused without being
    // read, though the first has already reached takeBody by then.
    return std::exchange(hasBody, true) ? "More than one <Body> in the SOAP envelope" : takeBody(body, table);
  };
  // Children of the envelope other than header and body are skipped, as no list for unmatched
  // elements is passed.
  const auto readParts = [&](const XMLNode& envelope, const NamespaceTable& table) {
    traceLine("in ", trace, "Envelope\n");
    hasEnvelope = true;
    return QV_xmlInterrogateElements(
        envelope, table, {{kEnvelopeNamespace, "Header", readHeader}, {kEnvelopeNamespace, "Body", readBody}});
  };

  NamespaceTable table;
  // Declared before anything in the document, so that an "xmlns" attribute on the envelope or
  // deeper hides it. It applies to names without a prefix for as long as no element says
  // otherwise.
  table.declare({{kDefaultNamespaceKey, std::move(defaultNamespace)}});
  ErrorText error = QV_xmlInterrogateElements(document, table, {{kEnvelopeNamespace, "Envelope", readParts}});
  // A body that was read without error is success. The flags only serve to say which part was
  // missing.
  if (error || hasBody) return error;
  return hasEnvelope ? "No <Body> in the SOAP envelope" : "No SOAP envelope in the document";
}

std::int32_t faultCodeFrom(std::string_view text) {
  using Limits = std::numeric_limits<std::int32_t>;
  // Computed in 64 bits and then limited: 3000000000 becomes 2147483647. No number counts as 0,
  // which the next line turns into -1, so that readFault can keep 0 for a fault without any code.
  const auto code = std::clamp<std::int64_t>(leadingInteger(text).value_or(0), Limits::min(), Limits::max());
  return code != 0 ? static_cast<std::int32_t>(code) : kSymbolicFaultCode;
}

/// SOAP 1.1, 4.4.
void readFault(QV_WebServiceResult& result, const XMLNode& fault, const NamespaceTable& table) {
  traceLine("in _parseFault\n");
  std::optional<std::string> code;
  std::optional<std::string> text;
  // Makes a reader that stores an element's text in `place`. It holds a reference to `place`, so
  // the reader must not outlive the two locals. The namespace is left open, so the parts of a
  // fault match with or without one.
  const auto textOf = [](std::string_view name, std::optional<std::string>& place) {
    return ElementReader{std::nullopt, name, [name, &place](const XMLNode& element, const NamespaceTable&) {
                           place = QV_copyXMLStringFromTree(element.firstChild());
                           return place ? ErrorText() : concat("Can't parse <", name, '>');
                         }};
  };
  if (auto error = QV_xmlInterrogateElements(fault, table, {textOf("faultcode", code), textOf("faultstring", text)})) {
    // A fault that cannot be read is still reported as a fault, but with the parse error in place
    // of the server's text.
    return result.becomeFault(Value(*error), kWSParseError);
  }
  // Both parts may be missing: the text then falls back to a fixed one and the code to 0.
  result.becomeFault(Value(text.value_or("Server Fault")), code ? faultCodeFrom(*code) : 0);
}

/// Stores the parts, and as the result the one that `resultName` names, or else all of them.
ErrorText storeParts(QV_WebServiceResult& result, const Dictionary& parts, const Value& resultName) {
  // With parts "sum" and "count" and the result name "sum", the result is the value of "sum";
  // without a result name it is the dictionary of both.
  const Value chosen = resultName.isNone() ? parts : parts[resultName.description()];
  result.addValueToResult(QV_kWSMethodInvocationResult, chosen);
  for (const auto& [name, value] : parts) result.addValueToResult(name, value);
  // The parts are already stored by now, so they stay in the result even when the named one is
  // missing.
  if (!chosen.isNone()) return std::nullopt;
  return QV_cfCreateString("Can't find method result parameter '", resultName, "' in reply");
}

ErrorText readReplyBody(const QV_WSSerializerBase& handler, QV_WebServiceResult& result, std::string_view methodName,
                        const XMLNode& body, const NamespaceTable& bodyTable) {
  SOAPValueReader values(handler, body, bodyTable);
  // Set by a fault as well as by an answer, because either one settles the call.
  bool isAnswered = false;
  const auto takeFault = [&](const XMLNode& fault, const NamespaceTable& table) -> ErrorText {
    isAnswered = true;
    readFault(result, fault, table);
    // The fault is already in the result. Returning an error as well would make parseReply replace
    // it with kUnreadableReply.
    return std::nullopt;
  };
  const auto takeParts = [&](const XMLNode& method, const NamespaceTable& table) {
    traceLine("in _parseMethodReply\n");
    isAnswered = true;
    const ErrorText missing = storeParts(result, values.readMembers(method, table),
                                         handler.getProperty(QV_QV_kWSMethodInvocationResultParameterName));
    // Asked only after readMembers has run. A reading error comes first, since it may be the very
    // reason why the named part is missing.
    return values.error() ? values.error() : missing;
  };
  // The method's own namespace is read like any other.
  const std::string responseName = concat(methodName, "Response");
  // For the method "add" both <addResponse> and <add> are taken, in any namespace and any case.
  // The fault stands first so that it wins even over a method that is itself called "Fault".
  const ErrorText error = QV_xmlInterrogateElements(body, bodyTable,
                                                    {{kEnvelopeNamespace, "Fault", takeFault},
                                                     {std::nullopt, responseName, takeParts},
                                                     {std::nullopt, methodName, takeParts}});
  // An empty body answers a method that returns nothing. Without the method's name no entry can be judged.
  if (isAnswered || !firstContent(body) || methodName.empty()) return error;
  // Reached only if the body has content and no reader took any of it. No error is lost here,
  // because the readers set isAnswered before they can return one.
  return concat("Can't find the answer to '", methodName, "' in reply");
}

// Takes the table by value, so the method's declarations can be added without touching the
// caller's table.
ErrorText readRequestBody(const QV_WSSerializerBase& handler, Dictionary& request, const XMLNode& body,
                          NamespaceTable table) {
  const XMLNode* method = firstContent(body);
  if (!QV_treeIsElement(method)) return "Body missing method";

  SOAPValueReader values(handler, body, table);
  // Has to come before the name is qualified, since the method element often declares its own
  // prefix. With xmlns:m="urn:x", <m:add> gives the name "add" and the namespace "urn:x".
  QV_xmlQV_GetElementNamespaces(*method, table);
  const QualifiedName name = QV_xmlNamespaceQualify(table, method->string());
  const Value parameters = values.readMembers(*method, table);
  request.set(kWSMethodName, name.localName);
  request.set(QV_kWSSOAPMethodNamespaceURI, name.namespaceName);
  request.set(kWSMethodParameters, parameters);
  // The order is that of the keys in the dictionary just read.
  request.set(kWSMethodParameterOrder, parameters.asDictionary().keys());
  // Checked last, when the request is already filled in; parsePostData discards it if there is an
  // error.
  return values.error();
}

}  // namespace

void QV_SOAPProtocolHandler::parseReply(QV_WebServiceResult& result, std::string_view methodName,
                                        const XMLNode& document) const {
  if (QV_gWSDebugVerbose) dumpReplyTree(document);
  const auto takeHeader = [&](const XMLNode& header) {
    Array entries;
    // Stores the header's entries one by one as an array, and nothing at all for an empty header.
    // parsePostData keeps the header element as a whole instead.
    for (const XMLNode* entry = firstContent(header); entry; entry = nextContent(*entry)) {
      entries.push_back(entry->share());
    }
    if (!entries.empty()) result.addValueToResult(QV_kWSSOAPMessageHeaders, std::move(entries));
  };
  const auto takeBody = [&](const XMLNode& body, const NamespaceTable& table) {
    return readReplyBody(*this, result, methodName, body, table);
  };
  if (const ErrorText error = readEnvelope(document, methodNamespace(), "_parseSOAP", takeHeader, takeBody)) {
    // Covers replies whose structure could not be read. Faults sent by the server do not come
    // through here, as readFault records them.
    result.becomeFault(*error, kUnreadableReply);
  }
}

std::optional<Dictionary> QV_SOAPProtocolHandler::parsePostData(const Data& data, Encoding encoding,
                                                                std::string* error) const {
  const XMLTree document = QV_parseXML(data.view(), /*prependDeclaration=*/true, encoding, error);
  if (!document) return std::nullopt;

  Dictionary request;
  // Should there be several headers, each call sets the same key again.
  const auto takeHeader = [&](const XMLNode& header) { request.set(QV_kWSSOAPMessageHeaders, header.share()); };
  const auto takeBody = [&](const XMLNode& body, const NamespaceTable& table) {
    return readRequestBody(*this, request, body, table);
  };
  if (const ErrorText problem = readEnvelope(*document, methodNamespace(), "_parseReqSOAP", takeHeader, takeBody)) {
    // Problems with the envelope go to the log; `error` is handed only to QV_parseXML.
    QV_wsLogf("#### Parse Post Error: ", *problem);
    return std::nullopt;
  }
  return request;
}

}  // namespace orvane
