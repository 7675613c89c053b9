/*
 * Turns reply bytes into a result dictionary: the bytes become a tree from which the protocol's
 * own parseReply fills the result, or else the failure becomes a fault in that same result. The
 * other helpers read what a dictionary asks for, an encoding or an order of keys, and fall back
 * when it asks for nothing usable.
 */
#include "webservices/WSProtocolHandler.h"

#include "webservices/TreeHelpers.h"

namespace orvane {

Dictionary QV_WSProtocolHandler::parseReplyData(std::string_view methodName, const Data& data, Encoding encoding,
                                                std::string* error) const {
  QV_WebServiceResult result;
  if (const XMLTree tree = parseReplyDocument(result, data.view(), true, encoding, error)) {
    parseReply(result, methodName, *tree);
  }
  return result.dictionary();
}

XMLTree parseReplyDocument(QV_WebServiceResult& result, std::string_view bytes, bool prependDeclaration,
                           Encoding encoding, std::string* error) {
  std::string reason;
  XMLTree tree = QV_parseXML(bytes, prependDeclaration, encoding, &reason);
  // The fault must take its text before the next line moves it out of reason.
  if (!tree) result.becomeFault(reason.empty() ? "Could not parse XML." : reason, kUnreadableReply);
  // Assigned on success as well, so a text that the caller had there before does not survive.
  if (error) *error = std::move(reason);
  return tree;
}

Encoding encodingOfContext(const Dictionary& context) {
  const auto encoding = static_cast<Encoding>(QV_getDictNumber(context, kWSTextEncoding, 0));
  // A missing entry reads as 0, and a number that names no encoding ends as UTF-8.
  return ianaName(encoding) ? encoding : Encoding::utf8;
}

std::optional<ParameterOrder> orderFrom(const Value& array) {
  if (!array.ifArray()) return std::nullopt;
  ParameterOrder order;
  for (const Value& key : array.asArray()) order.push_back(key.description());
  return order;
}

ParameterOrder orderedKeys(const Dictionary& record) {
  std::optional<ParameterOrder> order = orderFrom(record[QV_kWSRecordParameterOrder]);
  // An empty array still counts as an order, and then gives no keys at all.
  return order ? std::move(*order) : QV_copyDictionaryKeys(record);
}

ParameterOrder memberKeys(const Dictionary& record) {
  ParameterOrder keys = orderedKeys(record);
  std::erase_if(keys, [](const std::string& key) { return key.empty() || key.starts_with('/'); });
  return keys;
}

}  // namespace orvane
