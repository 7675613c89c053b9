// The invocations of the two protocols, and the choice among them by name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "webservices/WSProtocolHandler.h"
#include "webservices/WebServiceMethodInvocation.h"

namespace orvane {

/// Keys of an agreement.
inline constexpr char kProtocolTypeKey[] = "ProtocolType";
inline constexpr char kMethodNameKey[] = "MethodName";

/// Calls over HTTP. It writes and reads through short-lived handlers whose parent it is, so its properties and
/// overrides are theirs.
class ProtocolMethodInvocation : public QV_WebServiceMethodInvocation {
 public:
  Dictionary copyAgreement() const override;

  /// None without a method name.
  std::optional<Data> constructMessage(std::optional<std::string>& contentType) const override;
  void parseReply(QV_WebServiceResult& result, const XMLNode& document) const override;

 protected:
  ProtocolMethodInvocation(std::string_view protocol, const Dictionary& agreement);

  const std::string& protocol() const { return _protocol; }

 private:
  virtual std::unique_ptr<QV_WSProtocolHandler> makeHandler() const = 0;
  std::unique_ptr<QV_ClosureSource> createRunLoopSource() override;

  const std::string _protocol;
  QV_AutoString _methodName;
};

class QV_XMLRPCQV_WebServiceMethodInvocation final : public ProtocolMethodInvocation {
 public:
  explicit QV_XMLRPCQV_WebServiceMethodInvocation(const Dictionary& agreement)
      : ProtocolMethodInvocation(QV_kWSXMLRPCProtocol, agreement) {}

 private:
  std::unique_ptr<QV_WSProtocolHandler> makeHandler() const override;
};

class QV_SOAPQV_WebServiceMethodInvocation final : public ProtocolMethodInvocation {
 public:
  QV_SOAPQV_WebServiceMethodInvocation(std::string_view protocol, const Dictionary& agreement)
      : ProtocolMethodInvocation(protocol, agreement) {}

 private:
  std::unique_ptr<QV_WSProtocolHandler> makeHandler() const override;
};

/// Each is null for an unknown protocol.
std::unique_ptr<QV_WSProtocolHandler> makeProtocolHandler(std::string_view protocol);
std::shared_ptr<QV_WebServiceMethodInvocation> makeMethodInvocation(std::string_view protocol,
                                                                    const Dictionary& agreement);

}  // namespace orvane
