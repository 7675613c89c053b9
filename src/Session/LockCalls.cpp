// The session's calls that take, refresh and give up locks.
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "async/CommonErrors.h"
#include "platform/PercentEncoding.h"
#include "src/ServiceRequests/LockRequests.h"
#include "src/ServiceRequests/PropertyRequests.h"
#include "src/Support/ValueText.h"
#include "src/TrackingCache/QVLockRequest.h"

namespace orvane {
namespace {

std::string pathOf(const OrvaneKitDAVRequest& request) { return percentDecodeOrKeep(request.uri()); }

}  // namespace

QVTransactionRef QVVelloxSession::lockResourceAtPath(std::string_view path, std::optional<double> duration) {
  return _lockResourceAtPath(path, duration.value_or(defaultLockDuration()), std::nullopt);
}

QVTransactionRef QVVelloxSession::_lockResourceAtPath(std::string_view path, double duration,
                                                      std::optional<std::string> owner) {
  const std::string uri = _velloxPathForURI(path);
  QVTransactionRef transaction;
  try {
    auto request = QVLockRequest::create(shared_from_this(), uri, duration, std::move(owner));
    if (!request) return nullptr;
    transaction = newTransaction(std::move(request));
  } catch (const Exception& failure) {
    transaction = _failedTransactionWithRequest(nullptr, generalError(failure.what()));
  }
  transaction->_setUri(OrvaneKit_removeUserName(uri));
  transaction->_setMethod(OrvaneKitDAVLockMethod);
  transaction->_dispatch();
  return transaction;
}

QVTransactionRef QVVelloxSession::relockResourceAtPath(std::string_view path, std::optional<double> duration) {
  const std::string uri = _velloxPathForURI(path);
  const LockToken token = tokenOfLockOn(uri);
  auto request = QVDAVLock::relockRequestWithSession(_sessionData(), uri, token.value_or(""),
                                                     duration.value_or(defaultLockDuration()));
  // Another client has given the lock up, and every write that presented the token would be refused.
  if (request) request->setTokenIsUnknownHandler([](const std::string& unknown) { forgetLockToken(unknown); });
  return dispatchWithToken(std::move(request), token.has_value(), &QVVelloxSession::_lockRequestPostHandler);
}

QVTransactionRef QVVelloxSession::unlockResourceAtPath(std::string_view path) {
  const std::string uri = _velloxPathForURI(path);
  const LockToken token = tokenOfLockOn(uri);
  auto request = QVDAVUnlock::unlockRequestWithSession(_sessionData(), uri, token.value_or(""));
  return dispatchWithToken(std::move(request), token.has_value(), &QVVelloxSession::_unlockRequestPostHandler);
}

QVTransactionRef QVVelloxSession::dispatchWithToken(Operation request, bool hasToken,
                                                    void (QVVelloxSession::*postHandler)(QVTransaction&)) {
  if (!hasToken) return _failedTransactionWithRequest(std::move(request), generalError());
  return _dispatchRequest(std::move(request), std::bind_front(postHandler, shared_from_this()), false);
}

LockToken QVVelloxSession::tokenOfLockOn(std::string_view uri) const {
  const LockToken known = _lockTokenForURI(uri, false);
  return known ? known : _queryServerForLockToken(uri);
}

LockToken QVVelloxSession::_queryServerForLockToken(std::string_view uri) const {
  const auto request =
      QVDAVGetProps::getPropsRequestWithSession(_sessionData(), uri, attributeList(_extendedAttributes));
  request->dispatch();
  return textOf(request->infos()[kQVLockToken]);
}

void QVVelloxSession::_lockRequestPostHandler(QVTransaction& transaction) {
  const auto& request = transaction._requestAs<QVDAVLock>();
  if (const auto error = request.error()) {
    if (error->is(OrvaneKitDAVErrorDomain, kDAVErrorFailedDependency)) {
      transaction._setResult(request.dependenciesList());
    }
    return;
  }
  const LockToken token = request.lockToken();
  const double timeout = request.lockTimeout();
  transaction._setResult(Dictionary{{kQVLockToken, token}, {kQVLockTimeout, timeout}});
  if (token && timeout > 0) _setLockToken(*token, pathOf(request), timeout);
}

void QVVelloxSession::_unlockRequestPostHandler(QVTransaction& transaction) {
  if (!transaction._receivedSuccessResponse()) return;
  const auto& request = transaction._requestAs<QVDAVUnlock>();
  _removeLockTokenForURI(pathOf(request));
  forgetLockToken(request.lockToken());
}

}  // namespace orvane
