// The session's general XML-RPC call, the domain lookup, the account's details and the usage report.
#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/Comments/QVCommentStore.h>
#include <OrvaneKit/webservices/Constants.h>

#include "src/Session/XMLRPCCall.h"

namespace orvane {
namespace {

void _xmlrpcRequestPostHandler(QVTransaction& transaction) {
  const auto reply = faultlessReply(transaction);
  if (!reply) return;
  const Value& outcome = (*reply)[QV_kWSMethodInvocationResult];
  // Only the struct says that the call was carried out.
  if (!outcome.ifDictionary()) return setRequiredResult(transaction, {});
  if (const std::int64_t code = outcome[kQVXMLRPCErrorCode].integerValue()) {
    transaction._setError(xmlRPCError(code));
  } else {
    transaction._setResult(outcome[kQVXMLRPCResult]);
  }
}

void _accountDetailsPostHandler(QVTransaction& transaction) {
  if (const auto reply = faultlessReply(transaction)) {
    setRequiredResult(transaction, (*reply)[QV_kWSMethodInvocationResult]);
  }
}

constexpr auto _reportingPostHandler = requireTruth;

std::optional<Data> _createXMLDataForDomainLookup(const QVCredential& member) {
  return xmlRPCDocument("lookupDomainsForOwner", {{"params", Dictionary{{"owner", member.name()}}}});
}

std::optional<Data> _createXMLDataForReportingInfo(const Value& info) {
  return info.isNone() ? std::nullopt : xmlRPCDocument("tallyer", {{"params", info}});
}

}  // namespace

QVTransactionRef QVVelloxSession::_makeXMLRPCRequest(std::optional<Data> document, std::string_view path,
                                                     bool carriesSecrets) {
  return dispatchCall(*this, {.endpoint = {_sessionData(), std::string(path)},
                              .document = std::move(document),
                              .replyHandler = _xmlrpcRequestPostHandler,
                              .requiresResult = true,
                              .carriesSecrets = carriesSecrets,
                              .headers = {}});
}

QVTransactionRef QVVelloxSession::_domainInfo() {
  return _makeXMLRPCRequest(_createXMLDataForDomainLookup(*credentials()), "/_domainHosting", false);
}

QVTransactionRef QVVelloxSession::_accountDetails() {
  auto document = authenticatedDocument(*credentials(), "comments.userDetails", {{"info", Dictionary()}});
  if (!document) return nullptr;
  const auto url = QVConfig::sharedInstance()._commentsURL();
  return dispatchCall(*this, {.endpoint = XMLRPCEndpoint::configured(_commentStore()->_commentsAuthSession(), url),
                              .document = std::move(document),
                              .replyHandler = _accountDetailsPostHandler,
                              .requiresResult = true,
                              .carriesSecrets = true});
}

QVTransactionRef QVVelloxSession::_sendReportingInfo(const Value& info) {
  auto document = _createXMLDataForReportingInfo(info);
  if (!document) return nullptr;
  const auto url = QVConfig::sharedInstance()._reportingURL();
  return dispatchCall(*this, {.endpoint = XMLRPCEndpoint::configured(_reportingSession(), url),
                              .document = std::move(document),
                              .replyHandler = _reportingPostHandler,
                              .requiresResult = true});
}

}  // namespace orvane
