#include "webservices/Codecs.h"
#include "webservices/XMLRPCProtocolHandler.h"

namespace orvane {
namespace {

/// Writes an element whose tags have lines of their own.
template <typename WriteContent>
void addElement(QV_XMLBuffer& xml, int depth, std::string_view name, const WriteContent& writeContent) {
  xml.addTo(depth, '<', name, '>');
  writeContent();
  xml.addTo(depth, "</", name, '>');
}

void addTextElement(QV_XMLBuffer& xml, int depth, std::string_view name, std::string_view text) {
  xml.addTo(depth, '<', name, '>', QV_entityEncodeString(text), "</", name, '>');
}

Value firstOf(std::initializer_list<Value> candidates) {
  for (const Value& candidate : candidates) {
    if (!candidate.isNone()) return candidate;
  }
  return {};
}

Dictionary faultStruct(const Dictionary& fault) {
  const Value& extra = fault[QV_kWSFaultExtra];
  return QV_cfTypeCreateDictionary(
      {}, {{"faultCode", firstOf({fault["faultCode"], fault[QV_kWSFaultCode], -1})},
           {"faultString", firstOf({fault["faultString"], fault[QV_kWSFaultString], "Unknown Fault"})},
           {"faultExtra", extra.isNone() ? extra : firstOf({fault["faultExtra"], extra})}});
}

}  // namespace

std::optional<Data> QV_XMLRPCProtocolHandler::createRequest(std::string_view methodName, const Dictionary& parameters,
                                                            const std::optional<ParameterOrder>& order) const {
  const ParameterOrder keys = order ? *order : orderedKeys(parameters);
  QV_XMLBuffer xml(Encoding::utf8);
  addElement(xml, 1, "methodCall", [&] {
    addTextElement(xml, 2, "methodName", methodName);
    if (keys.empty()) return;
    addElement(xml, 2, "params", [&] {
      for (const std::string& key : keys) addElement(xml, 3, "param", [&] { serialize(xml, 5, parameters[key]); });
    });
  });
  return xml.copyData();
}

std::optional<Data> QV_XMLRPCProtocolHandler::createReply(const Dictionary& context, const Value& result) const {
  QV_XMLBuffer xml(encodingOfContext(context));
  addElement(xml, 0, "methodResponse", [&] {
    if (result.isNone()) return;
    addElement(xml, 1, "params", [&] { addElement(xml, 2, "param", [&] { serialize(xml, 3, result); }); });
  });
  return xml.copyData();
}

std::optional<Data> QV_XMLRPCProtocolHandler::createFault(const Dictionary& context, const Dictionary& fault) const {
  QV_XMLBuffer xml(encodingOfContext(context));
  addElement(xml, 0, "methodResponse",
             [&] { addElement(xml, 1, "fault", [&] { serialize(xml, 2, faultStruct(fault)); }); });
  return xml.copyData();
}

void QV_XMLRPCProtocolHandler::serialize(QV_XMLBuffer& xml, int depth, const Value& value) const {
  if (xml.admitsDepth(depth)) addElement(xml, depth, "value", [&] { serializeContent(xml, depth + 1, value); });
}

void QV_XMLRPCProtocolHandler::serializeContent(QV_XMLBuffer& xml, int depth, const Value& value) const {
  if (value.isNone()) return xml.addTo(depth, "<i4>0</i4> <!-- parameter has no (nil) value -->");
  if (const auto markup = seriailizeOverride(value)) return xml.addTo(depth, *markup);

  switch (QV_WSGetQV_WSTypeIDFromZRType(value)) {
    case QV_WSTypeID::boolean:
      return addTextElement(xml, depth, "boolean", value.asBool() ? "1" : "0");
    case QV_WSTypeID::integer:
      return addTextElement(xml, depth, "i4", std::to_string(value.asInteger()));
    case QV_WSTypeID::real:
      return addTextElement(xml, depth, "double", doubleText(value.asDouble()));
    case QV_WSTypeID::string:
      return addTextElement(xml, depth, "string", value.asString());
    case QV_WSTypeID::date:
      return addTextElement(xml, depth, "dateTime.iso8601", QV_isoEncodeDate(value.asDate(), true));
    case QV_WSTypeID::data:
      return addElement(xml, depth, "base64", [&] { xml.addTo(0, QV_encodeBinaryData(value.asData(), depth + 2)); });
    case QV_WSTypeID::array:
      return addElement(xml, depth, "array", [&] { serializeArray(xml, depth + 1, value.asArray()); });
    case QV_WSTypeID::dictionary:
      return addElement(xml, depth, "struct", [&] { serializeStruct(xml, depth + 1, value.asDictionary()); });
    case QV_WSTypeID::null:
    case QV_WSTypeID::unknown:
      xml.addTo(depth, "<!-- Unknown ZRType (", static_cast<int>(typeIDOf(value)),
                ") for parameter - trying string coercion -->");
      return addTextElement(xml, depth, "string", value.description());
  }
}

void QV_XMLRPCProtocolHandler::serializeArray(QV_XMLBuffer& xml, int depth, const Array& array) const {
  addElement(xml, depth, "data", [&] {
    for (const Value& element : array) serialize(xml, depth + 1, element);
  });
}

void QV_XMLRPCProtocolHandler::serializeStruct(QV_XMLBuffer& xml, int depth, const Dictionary& record) const {
  for (const std::string& key : memberKeys(record)) {
    addElement(xml, depth, "member", [&] {
      addTextElement(xml, depth + 1, "name", key);
      serialize(xml, depth + 2, record[key]);
    });
  }
}

}  // namespace orvane
