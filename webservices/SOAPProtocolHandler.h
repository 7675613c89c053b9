#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webservices/WSProtocolHandler.h"
#include "webservices/XMLBuffer.h"

namespace orvane {

/// SOAP 1.1 envelopes with the SOAP encoding. The two flavours differ in the XML Schema that names their types.
class QV_SOAPProtocolHandler final : public QV_WSProtocolHandler {
 public:
  /// `protocol` is `QV_kWSSOAP1999Protocol` or `QV_kWSSOAP2001Protocol`; with any other the handler writes nothing.
  explicit QV_SOAPProtocolHandler(std::string protocol, const QV_WSSerializerBase* parent = nullptr)
      : QV_WSProtocolHandler(parent), _protocol(std::move(protocol)) {}

  std::optional<Data> createRequest(std::string_view methodName, const Dictionary& parameters,
                                    const std::optional<ParameterOrder>& order) const override;
  void parseReply(QV_WebServiceResult& result, std::string_view methodName, const XMLNode& document) const override;

  std::optional<Dictionary> parsePostData(const Data& data, Encoding encoding, std::string* error) const override;
  std::optional<Data> createReply(const Dictionary& context, const Value& result) const override;
  std::optional<Data> createFault(const Dictionary& context, const Dictionary& fault) const override;

  /// Writes `value` as the element `name`. A name that no element can have gives the document up.
  void serialize(QV_XMLBuffer& buffer, int depth, std::string_view name, const Value& value) const;

  /// The flavour's types for the items of an array and for a date.
  std::string_view heterogeneousArrayTypeName() const { return is1999() ? "ur-type" : "anyType"; }
  std::string_view dateTimeEncoding() const { return is1999() ? "timeInstant" : "dateTime"; }

 private:
  bool is1999() const { return _protocol == QV_kWSSOAP1999Protocol; }
  std::string methodNamespace() const;

  QV_XMLBuffer openEnvelope(Encoding encoding) const;
  void serializeArray(QV_XMLBuffer& buffer, int depth, std::string_view name, const Array& items) const;
  void serializeRecord(QV_XMLBuffer& buffer, int depth, std::string_view name, const Dictionary& record) const;

  const std::string _protocol;
};

}  // namespace orvane
