#include "src/Session/XMLRPCCall.h"

#include <algorithm>

#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/webservices/QVXMLRPCHelper.h>

#include "async/CommonErrors.h"
#include "src/ServiceRequests/TransferRequests.h"
#include "src/Transaction/ErrorTypes.h"

namespace orvane {
namespace {

std::optional<Dictionary> replyOf(const QVTransaction& transaction) {
  return QVXMLRPCHelper::createReplyDictionaryFromResponse(transaction.resultData());
}

std::optional<OrvaneKitTQError> _errorFromXmlRpcResponse(const Dictionary& reply) {
  const auto fault = QVXMLRPCHelper::errorFromReplyDictionary(reply);
  return fault ? std::optional(xmlRPCError(fault->code)) : std::nullopt;
}

void requireConfirmation(QVTransaction& transaction, bool (*confirms)(const Value& result)) {
  if (!transaction._receivedSuccessResponse()) return;
  const Value reply = replyOf(transaction);
  if (!confirms(reply[QV_kWSMethodInvocationResult])) transaction._setError(generalError());
}

bool isTrue(const Value& result) { return result.integerValue() != 0; }

}  // namespace

std::optional<Data> authenticatedDocument(const QVCredential& member, std::string_view method,
                                          const XMLRPCParameters& rest) {
  XMLRPCParameters parameters{{"username", member.name()}, {"password", member.password()}};
  parameters.insert(parameters.end(), rest.begin(), rest.end());
  const auto isMissing = [](const auto& parameter) { return parameter.second.isNone(); };
  return std::ranges::any_of(parameters, isMissing) ? std::nullopt : xmlRPCDocument(method, parameters);
}

XMLRPCEndpoint XMLRPCEndpoint::configured(QVVelloxSession::DAVSession session, const std::optional<URL>& url) {
  if (!url) return {};
  return {std::move(session), _ensureLeadingSlash(url->path())};
}

QVTransactionRef dispatchCall(const QVVelloxSession& disk, XMLRPCCall call) {
  if (!call.document) return nullptr;
  auto request = QVDAVPost::postRequestWithSession(call.endpoint.session, call.endpoint.path, call.document);
  if (!request) return nullptr;
  request->setCarriesSecrets(call.carriesSecrets);
  QVVelloxSession::_addHeaders(call.headers, *request);
  return QVUtilities::_dispatchRequest(std::move(request), disk.isSynchronous(), disk.delegate(),
                                       std::move(call.replyHandler), std::move(call.notes), call.requiresResult);
}

std::optional<Dictionary> faultlessReply(QVTransaction& transaction) {
  if (!transaction._receivedSuccessResponse()) return std::nullopt;
  std::optional<Dictionary> reply = replyOf(transaction);
  std::optional<OrvaneKitTQError> error = reply ? _errorFromXmlRpcResponse(*reply) : generalError();
  if (!error) return reply;
  transaction._setError(std::move(error));
  return std::nullopt;
}

void rejectFault(QVTransaction& transaction) {
  if (!transaction._receivedSuccessResponse()) return;
  const std::optional<Dictionary> reply = replyOf(transaction);
  if (auto error = reply ? _errorFromXmlRpcResponse(*reply) : std::nullopt) transaction._setError(std::move(error));
}

void setRequiredResult(QVTransaction& transaction, Value result) {
  // The transaction's own rule would be content with the reply's body.
  if (result.isNone()) return transaction._setError(generalError());
  transaction._setResult(std::move(result));
}

void requireTruth(QVTransaction& transaction) { requireConfirmation(transaction, isTrue); }

void requireSuccessWord(QVTransaction& transaction) {
  requireConfirmation(transaction, [](const Value& result) { return result == "success" || isTrue(result); });
}

OrvaneKitTQError xmlRPCError(std::int64_t code) { return {DAVXMLRPCDomain, narrowedCode(code)}; }

}  // namespace orvane
