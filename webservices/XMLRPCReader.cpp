/*
 * Reads XML-RPC replies for the client and calls for the server. A reply is walked step by step
 * from methodResponse down to a fault or one result value, and the first thing missing ends the
 * walk with an error text, which parseReply turns into a fault. A call is read by nested element
 * readers that gather the method's name and its numbered parameters, from which the request
 * dictionary is filled. Each value gets a fresh XMLRPCValueReader, which is asked for its error
 * after parsing. For a call, an error means that no dictionary is answered.
 */
#include "webservices/Debug.h"
#include "webservices/TreeHelpers.h"
#include "webservices/XMLRPCProtocolHandler.h"
#include "webservices/XMLRPCValueReader.h"

namespace orvane {
namespace {

ErrorText readFault(const XMLNode& fault, QV_WebServiceResult& result) {
  const XMLNode* value = firstContent(fault);
  if (!value) return "<fault> must contain a <value>";
  XMLRPCValueReader reader;
  const QV_AutoDict members(reader.parseType(*value));
  // A value that is no dictionary counts as empty here, so it is an error just like a struct
  // without members.
  if (members.isEmpty()) return reader.error().value_or("Can't parse <fault>.");
  // A faultCode that is missing or no number becomes -1, and a missing faultString leaves the
  // fault without a text. Neither makes the reply unreadable.
  result.becomeFault(members.getValue("faultString"), QV_getDictNumber(members.getImmutableDict(), "faultCode", -1));
  return std::nullopt;
}

ErrorText readResult(const XMLNode& params, QV_WebServiceResult& result) {
  const XMLNode* param = firstContent(params);
  if (!param) return "<params> must contain a single <param> entry";
  const XMLNode* value = firstContent(*param);
  if (!value) return "<param> must contain a single <value> entry";
  XMLRPCValueReader reader;
  // What could be read is stored before the error is looked at, and stays in the result beside the
  // fault that parseReply then adds.
  result.addValueToResult(QV_kWSMethodInvocationResult, reader.parseType(*value));
  return reader.error();
}

ErrorText readResponse(const XMLNode& document, QV_WebServiceResult& result) {
  const XMLNode* response = QV_findNamedElement(document, "methodResponse");
  if (!response) return "Can't find a 'methodResponse' element";
  // Only this child decides between fault and result; its siblings are not examined.
  const XMLNode* child = firstContent(*response);
  if (!child) return "Can't find any child of the 'methodResponse' element";
  if (isElementNamed(child, "fault")) return readFault(*child, result);
  if (isElementNamed(child, "params")) return readResult(*child, result);
  return "Child of the 'methodResponse' must be <fault> or <params>";
}

/// Parameters have no names on the wire, so they are numbered.
struct QV_ParamContext {
  // The count before the addition is the number, so the first parameter is anon0 and the second
  // anon1. None is not stored and uses up no number.
  void addParam(Value value) { parameters.addValue(concat("anon", parameters.getCount()), std::move(value)); }

  QV_AutoDict parameters;
};

/// A reader for the elements called `name` that offers their children to `inner`.
ElementReader within(std::string_view name, ElementReader inner) {
  // The inner reader is moved into the closure because it is called after this function has
  // returned.
  return {std::nullopt, name, [inner = std::move(inner)](const XMLNode& element, const NamespaceTable& table) {
            return QV_xmlInterrogateElements(element, table, {inner});
          }};
}

ErrorText readCall(const XMLNode& call, const NamespaceTable& table, QV_AutoDict& request) {
  QV_AutoString methodName;
  const auto readName = [&](const XMLNode& name, const NamespaceTable&) -> ErrorText {
    // An element without content fails here, while one that is absent altogether is noticed only
    // after the walk, when the name is still none.
    if (!name.firstChild()) return "Can't parse string";
    methodName.setString(QV_copyXMLStringFromTree(name.firstChild()));
    return std::nullopt;
  };
  QV_ParamContext context;
  const auto readValue = [&](const XMLNode& value, const NamespaceTable&) {
    XMLRPCValueReader reader;
    context.addParam(reader.parseType(value));
    return reader.error();
  };

  // The nesting mirrors the document: a value inside a param inside params. Both lambdas refer to
  // locals of this function, so the readers must not be kept beyond it.
  const ElementReader params = within("params", within("param", {std::nullopt, "value", readValue}));
  if (ErrorText error = QV_xmlInterrogateElements(call, table, {{std::nullopt, "methodName", readName}, params})) {
    return error;
  }
  if (methodName.isEmpty()) return "<methodName> missing for request";
  request.addValue(kWSMethodName, methodName);
  request.addValue(kWSMethodParameters, context.parameters);
  // Taken from the names as stored, so the order lists exactly the parameters that the request
  // holds.
  request.addValue(kWSMethodParameterOrder, QV_copyDictionaryKeys(context.parameters.getImmutableDict()));
  return std::nullopt;
}

}  // namespace

void QV_XMLRPCProtocolHandler::parseReply(QV_WebServiceResult& result, std::string_view,
                                          const XMLNode& document) const {
  if (QV_gWSDebugVerbose) {
    QV_wsPrintf("QV_XMLRPCQV_WebServiceMethodInvocation::parseReply: reply tree\n");
    dumpReplyTree(document);
  }
  if (const ErrorText error = readResponse(document, result)) result.becomeFault(*error, kUnreadableReply);
}

std::optional<Dictionary> QV_XMLRPCProtocolHandler::parsePostData(const Data& data, Encoding encoding,
                                                                  std::string* error) const {
  const XMLTree tree = QV_parseXML(data.view(), true, encoding, error);
  if (!tree) return std::nullopt;

  QV_AutoDict request;
  request.addValue(kWSTextEncoding, static_cast<int>(encoding));
  QV_AutoArray extensions;
  const auto read = [&](const XMLNode& call, const NamespaceTable& table) { return readCall(call, table, request); };
  if (ErrorText failure = QV_xmlInterrogateElements(*tree, {}, {{std::nullopt, "methodCall", read}}, &extensions)) {
    if (error) *error = std::move(*failure);
    // The partly filled request is dropped, so a caller never sees half a call.
    return std::nullopt;
  }
  // The entry is there only when at least one extension was collected.
  request.addNonEmpty(kWSXMLRPCTopLevelExtensions, extensions);
  return request.copyDict();
}

}  // namespace orvane
