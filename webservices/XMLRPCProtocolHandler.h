/*
 * Declares both sides of XML-RPC: a client writes requests and reads replies, and a server reads
 * requests and writes replies or faults. The serializing methods hand one buffer along by
 * reference, so a refusal at any depth gives up the whole document.
 */
#pragma once

#include "webservices/WSProtocolHandler.h"
#include "webservices/XMLBuffer.h"

namespace orvane {

/// XML-RPC. Its readers take no deserialization overrides.
class QV_XMLRPCProtocolHandler final : public QV_WSProtocolHandler {
 public:
  using QV_WSProtocolHandler::QV_WSProtocolHandler;

  std::optional<Data> createRequest(std::string_view methodName, const Dictionary& parameters,
                                    const std::optional<ParameterOrder>& order) const override;
  // The method name goes unused, since an XML-RPC reply does not carry one to compare it with.
  void parseReply(QV_WebServiceResult& result, std::string_view methodName, const XMLNode& document) const override;

  // The encoding is recorded in the dictionary that is answered, where encodingOfContext finds it
  // when the reply is written.
  std::optional<Dictionary> parsePostData(const Data& data, Encoding encoding, std::string* error) const override;
  std::optional<Data> createReply(const Dictionary& context, const Value& result) const override;
  std::optional<Data> createFault(const Dictionary& context, const Dictionary& fault) const override;

  /// Writes one <value> element.
  void serialize(QV_XMLBuffer& xml, int depth, const Value& value) const;

 private:
  void serializeContent(QV_XMLBuffer& xml, int depth, const Value& value) const;
  void serializeArray(QV_XMLBuffer& xml, int depth, const Array& array) const;
  void serializeStruct(QV_XMLBuffer& xml, int depth, const Dictionary& record) const;
};

}  // namespace orvane
