// The half of the SOAP handler that writes envelopes (SOAP 1.1, 4) and encoded values (SOAP 1.1, 5).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/XMLTree.h"
#include "webservices/Codecs.h"
#include "webservices/SOAPProtocolHandler.h"

namespace orvane {
namespace {

constexpr int kEnvelopeDepth = 1;
constexpr int kDeclarationDepth = 2;
constexpr int kBodyDepth = 3;
constexpr int kEntryDepth = 4;
constexpr int kPartDepth = 5;

bool startsName(char c) { return isLetter(c) || c == '_' || !isASCII(c); }
bool continuesName(char c) { return startsName(c) || isDigit(c) || c == '-' || c == '.'; }

bool isSimpleName(std::string_view name) {
  if (name.empty() || !startsName(name.front()) || !std::all_of(name.begin(), name.end(), continuesName)) return false;
  // Beyond ASCII, the parser knows best which characters a name may have.
  return std::all_of(name.begin(), name.end(), isASCII) || !XMLTreeBuilder().parse(concat('<', name, "/>"));
}

/// A name with or without a prefix (Namespaces in XML 1.0, 4).
bool isElementName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return isSimpleName(name.substr(0, colon)) && (colon == name.npos || isSimpleName(name.substr(colon + 1)));
}

std::string attribute(std::string_view name, const Value& value) {
  return concat(name, "=\"", QV_entityEncodeString(value.description()), '"');
}

/// XML Schema has its own spelling for what is not finite (XML Schema Datatypes, 3.2.5).
std::string schemaDoubleText(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "INF" : "-INF";
  return doubleText(number);
}

void writeHeader(QV_XMLBuffer& buffer, const Value& entries) {
  if (!entries.ifString() && !entries.ifArray()) return;
  buffer.addTo(kBodyDepth, "<SOAP-ENV:Header>");
  for (const Value& entry : entries.ifArray() ? entries.asArray() : Array{entries}) buffer.addTo(kEntryDepth, entry);
  buffer.addTo(kBodyDepth, "</SOAP-ENV:Header>");
}

/// Opens the body and its one entry. `declaration` may be empty.
void openBody(QV_XMLBuffer& buffer, std::string_view entry, std::string_view declaration = {}) {
  if (!isElementName(entry)) buffer.refuse();
  buffer.addTo(kBodyDepth, "<SOAP-ENV:Body>");
  buffer.addTo(kEntryDepth, '<', entry, declaration.empty() ? "" : " ", declaration, '>');
}

std::optional<Data> closeEnvelope(QV_XMLBuffer& buffer, std::string_view entry, int lastDepth = kEnvelopeDepth) {
  buffer.addTo(kEntryDepth, "</", entry, '>');
  buffer.addTo(kBodyDepth, "</SOAP-ENV:Body>");
  buffer.addTo(lastDepth, "</SOAP-ENV:Envelope>");
  return buffer.copyData();
}

}  // namespace

std::optional<Data> QV_SOAPProtocolHandler::createRequest(std::string_view methodName, const Dictionary& parameters,
                                                          const std::optional<ParameterOrder>& order) const {
  QV_XMLBuffer buffer = openEnvelope(Encoding::utf8);
  writeHeader(buffer, getProperty(QV_kWSSOAPMessageHeaders));

  const bool hasPrefix = is1999() || getProperty(QV_kWSSOAPBodyEncodingStyle) == Value(QV_kWSSOAPStyleRPC);
  const std::string entry = concat(hasPrefix ? "m:" : "", methodName);
  openBody(buffer, entry, attribute(hasPrefix ? "xmlns:m" : "xmlns", methodNamespace()));
  if (order) {
    for (const std::string& name : *order) serialize(buffer, kPartDepth, name, parameters[name]);
  }
  return closeEnvelope(buffer, entry, kEnvelopeDepth + 1);
}

std::optional<Data> QV_SOAPProtocolHandler::createReply(const Dictionary& context, const Value& result) const {
  const std::string* methodName = context[kWSMethodName].ifString();
  if (!methodName) return std::nullopt;

  const Value& namespaceName = context[QV_kWSSOAPMethodNamespaceURI];
  const bool hasPrefix = !namespaceName.isNone();
  const std::string entry = concat(hasPrefix ? "m:" : "", *methodName, "Response");
  QV_XMLBuffer buffer = openEnvelope(encodingOfContext(context));
  openBody(buffer, entry, hasPrefix ? attribute("xmlns:m", namespaceName) : "");
  serialize(buffer, kPartDepth, "Result", result);
  return closeEnvelope(buffer, entry);
}

std::optional<Data> QV_SOAPProtocolHandler::createFault(const Dictionary& context, const Dictionary& fault) const {
  constexpr std::string_view kEntry = "SOAP-ENV:Fault";
  const Value& given = fault[QV_kWSFaultString];
  const std::string text = given.isNone() ? "Unknown Fault" : given.description();

  QV_XMLBuffer buffer = openEnvelope(encodingOfContext(context));
  openBody(buffer, kEntry);
  buffer.addTo(kPartDepth, "<faultcode>SOAP-ENV:Client</faultcode>");
  buffer.addTo(kPartDepth, "<faultstring>", QV_entityEncodeString(text), "</faultstring>");
  return closeEnvelope(buffer, kEntry);
}

void QV_SOAPProtocolHandler::serialize(QV_XMLBuffer& buffer, int depth, std::string_view name,
                                       const Value& value) const {
  if (!isElementName(name)) return buffer.refuse();
  if (const auto markup = seriailizeOverride(value)) return buffer.addTo(depth, replaceAll(*markup, "%@", name));

  const auto write = [&](std::string_view type, const auto& text) {
    buffer.addTo(depth, '<', name, " xsi:type=\"xsd:", type, "\">", text, "</", name, '>');
  };
  switch (value.kind()) {
    case Value::Kind::none:
    case Value::Kind::null:
      return buffer.addTo(depth, '<', name, " xsi:type=\"nil\"/>");
    case Value::Kind::boolean:
      return write("boolean", value.asBool() ? "true" : "false");
    case Value::Kind::integer:
      return write(std::in_range<std::int32_t>(value.asInteger()) ? "int" : "long", value.asInteger());
    case Value::Kind::real:
      return write("double", schemaDoubleText(value.asDouble()));
    case Value::Kind::string:
      return write("string", QV_entityEncodeString(value.asString()));
    case Value::Kind::date:
      return write(dateTimeEncoding(), QV_isoEncodeDate(value.asDate(), /*basic=*/false));
    case Value::Kind::data:
      return write(is1999() ? "base64" : "base64Binary", QV_encodeBinaryData(value.asData(), depth));
    case Value::Kind::array:
      return serializeArray(buffer, depth, name, value.asArray());
    case Value::Kind::dictionary:
      return serializeRecord(buffer, depth, name, value.asDictionary());
    default:
      return buffer.addTo(depth, '<', name, '>', QV_entityEncodeString(value.description()), "</", name,
                          "> <!-- UNKNOWN PARAMETER TYPE ", static_cast<int>(typeIDOf(value)), " -->");
  }
}

std::string QV_SOAPProtocolHandler::methodNamespace() const {
  const Value name = getProperty(QV_kWSSOAPMethodNamespaceURI);
  return name.isNone() ? QVAnonymousNamespaceURI : name.description();
}

QV_XMLBuffer QV_SOAPProtocolHandler::openEnvelope(Encoding encoding) const {
  QV_XMLBuffer buffer(encoding);
  const auto declare = [&](std::string_view name, std::string_view value, std::string_view end = {}) {
    buffer.addTo(kDeclarationDepth, name, "=\"", value, '"', end);
  };
  buffer.addTo(kEnvelopeDepth, "<SOAP-ENV:Envelope");
  if (is1999()) {
    declare("xmlns:xsd", QV_WS_SOAP_1999_SCHEMA_NAMESPACE);
    declare("xmlns:xsi", QV_WS_SOAP_1999_SCHEMA_INSTANCE_NAMESPACE);
    declare("SOAP-ENV:encodingStyle", QV_WS_SOAP_1999_ENCODING_NAMESPACE);
    declare("xmlns:SOAP-ENV", QV_WS_SOAP_1999_ENVELOPE_NAMESPACE);
    declare("xmlns:SOAP-ENC", QV_WS_SOAP_1999_ENCODING_NAMESPACE, ">");
  } else if (_protocol == QV_kWSSOAP2001Protocol) {
    declare("xmlns:xsd", QV_WS_SOAP_2001_SCHEMA_NAMESPACE);
    declare("xmlns:xsi", QV_WS_SOAP_2001_SCHEMA_INSTANCE_NAMESPACE);
    declare("xmlns:SOAP-ENC", QV_WS_SOAP_2001_ENCODING_NAMESPACE);
    declare("SOAP-ENV:encodingStyle", QV_WS_SOAP_2001_ENCODING_NAMESPACE);
    declare("xmlns:SOAP-ENV", QV_WS_SOAP_2001_ENVELOPE_NAMESPACE, ">");
  } else {
    buffer.refuse();
  }
  return buffer;
}

void QV_SOAPProtocolHandler::serializeArray(QV_XMLBuffer& buffer, int depth, std::string_view name,
                                            const Array& items) const {
  if (!buffer.admitsDepth(depth)) return;
  buffer.addTo(depth, '<', name, " SOAP-ENC:arrayType=\"xsd:", heterogeneousArrayTypeName(), '[', items.size(),
               "]\" xsi:type=\"SOAP-ENC:Array\">");
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (items[index].isNone()) {
      buffer.addTo(depth + 1, "<!-- Missing value at index ", index, " -->\n");
    } else {
      serialize(buffer, depth + 1, concat("item_", index), items[index]);
    }
  }
  buffer.addTo(depth, "</", name, '>');
}

void QV_SOAPProtocolHandler::serializeRecord(QV_XMLBuffer& buffer, int depth, std::string_view name,
                                             const Dictionary& record) const {
  if (!buffer.admitsDepth(depth)) return;
  const Value& type = record[QV_kWSRecordType];
  const Value& namespaceName = record[QV_kWSRecordNamespaceURI];
  buffer.addTo(depth, '<', name, attribute(" xsi:type", type.isNone() ? "SOAP-ENC:Dictionary" : type),
               namespaceName.isNone() ? "" : attribute(" xmlns", namespaceName), '>');
  for (const std::string& key : memberKeys(record)) serialize(buffer, depth + 1, key, record[key]);
  buffer.addTo(depth, "</", name, '>');
}

}  // namespace orvane
