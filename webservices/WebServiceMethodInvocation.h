#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "webservices/SerializerBase.h"
#include "webservices/WSRunLoopSource.h"
#include "webservices/WebServiceResult.h"

namespace orvane {

/// One call of a remote method. It lives in a `shared_ptr`; dropping it ends the call without a callback.
class QV_WebServiceMethodInvocation : public QV_WSSerializerBase,
                                      public std::enable_shared_from_this<QV_WebServiceMethodInvocation> {
 public:
  using Callback = std::function<void(Dictionary result)>;

  /// `agreement` is what `copyAgreement` answered, or any part of that.
  explicit QV_WebServiceMethodInvocation(const Dictionary& agreement);

  void setServiceEndpoint(std::optional<URL> endpoint) { _endpoint = std::move(endpoint); }
  const std::optional<URL>& getServiceURL() const { return _endpoint; }

  /// Without an `order`, that of the parameters' keys is taken.
  void setParameters(std::optional<Dictionary> parameters, std::optional<ParameterOrder> order);
  const std::optional<Dictionary>& getParameters() const { return _parameters; }
  const std::optional<ParameterOrder>& getParameterOrder() const { return _order; }

  /// The serialized form.
  virtual Dictionary copyAgreement() const = 0;

  /// The request document. A protocol that is not content with "text/xml" sets `contentType`.
  virtual std::optional<Data> constructMessage(std::optional<std::string>& contentType) const = 0;
  virtual void parseReply(QV_WebServiceResult& result, const XMLNode& document) const = 0;

  void setCallback(Callback callback) { _callback = std::move(callback); }
  void doCallback(const QV_WebServiceResult& result) const;

  QV_ClosureSource& getSource();

  /// Runs the current thread's loop in a private mode until the call is over, and leaves no callback set.
  Dictionary invoke();

 protected:
  virtual std::unique_ptr<QV_ClosureSource> createRunLoopSource() = 0;
  void populateAgreement(QV_AutoDict& agreement) const;

 private:
  std::optional<URL> _endpoint;
  std::optional<ParameterOrder> _order;
  std::optional<Dictionary> _parameters;
  Callback _callback;
  std::unique_ptr<QV_ClosureSource> _source;
};

}  // namespace orvane
