// How a call reaches the comments service: the endpoint, the login and its cookies, the resend and the logout.
#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/Comments/QVCommentStore.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/URLAdditions.h>
#include <OrvaneKit/webservices/Constants.h>
#include <OrvaneKit/webservices/QVXMLRPCHelper.h>

#include "platform/CryptoUse.h"
#include "platform/Text.h"
#include "src/Accounts/Configuration.h"
#include "src/Comments/CommentFaults.h"
#include "src/ServiceRequests/TransferRequests.h"
#include "src/ServiceRequests/XMLRPCDocument.h"
#include "src/Transaction/ErrorTypes.h"
#include "src/Transaction/OperationDispatch.h"

namespace orvane {
namespace {

/// The session cookie and the instance cookie.
constexpr std::string_view COOKIE_PREFIX_1 = "xksid=";
constexpr std::string_view COOKIE_PREFIX_2 = "xkinst=";

struct Exchange {
  QVTransactionRef transaction;
  std::optional<Dictionary> reply;  // Only after a success status, and never a fault.
};

/// Runs `post` to its end. A fault becomes the error of its transaction.
Exchange exchange(const std::shared_ptr<QVDAVPost>& post) {
  post->setHeader(OrvaneKitDAVContentTypeHeader, kXMLContentType);
  const QVTransactionRef transaction = runNow(post);
  if (!transaction->_receivedSuccessResponse()) return {transaction};

  auto reply = QVXMLRPCHelper::createReplyDictionaryFromResponse(post->data());
  const auto fault = QVXMLRPCHelper::errorFromReplyDictionary(reply);
  if (!fault) return {transaction, std::move(reply)};
  transaction->_setError(OrvaneKitTQError(kQVCommentsErrorDomain, narrowedCode(fault->code)));
  return {transaction};
}

}  // namespace

QVCommentStore::Endpoint QVCommentStore::_initSessions() {
  if (Endpoint known = _endpoint.get(); known.session) return known;

  const auto url = QVConfig::sharedInstance()._commentsURL();
  if (!url || OrvaneKitTQOperation::currentOperationWasAborted()) return {};
  const std::string userAgent = credentials()->_userAgent();
  const Endpoint made{sessionForConfiguredURL(url, userAgent),
                      sessionForConfiguredURL(OrvaneKitURLWithScheme("https", url->host(), 0), userAgent), url->path()};
  if (!made.session || !made.authSession) return {};

  return _endpoint.with([&made](Endpoint& endpoint) {
    if (!endpoint.session) endpoint = made;
    return endpoint;
  });
}

std::optional<Dictionary> QVCommentStore::call(std::string_view method, const Dictionary& parameters,
                                               Dictionary& handler, std::optional<int> vacancy) {
  const auto document = xmlRPCDocument(method, XMLRPCParameters(parameters.begin(), parameters.end()));
  return document ? _makeRequestWithData(*document, handler, vacancy) : std::nullopt;
}

std::optional<Dictionary> QVCommentStore::_makeRequestWithData(const Data& document, Dictionary& handler,
                                                               std::optional<int> vacancy) {
  const Endpoint endpoint = _initSessions();
  auto login = endpoint.session ? loginAfter(0, endpoint, handler) : std::nullopt;
  if (!login) return std::nullopt;

  const auto send = [&] {
    const auto post = QVDAVPost::postRequestWithSession(endpoint.session, endpoint.path, document);
    post->setHeader(OrvaneKitDAVCookieHeader, login->cookie);
    Exchange sent = exchange(post);
    handler.set(kQVReturnedTransactionKey, sent.transaction);
    return sent;
  };
  Exchange answer = send();
  if (!_terminated && failedWithFault(*answer.transaction, SESSION_EXPIRATION_CODE)) {
    login = loginAfter(login->number, endpoint, handler);
    if (!login) return std::nullopt;
    answer = send();
  }

  if (!vacancy || !failedWithFault(*answer.transaction, *vacancy)) return std::move(answer.reply);
  answer.transaction->_setError(std::nullopt);
  return Dictionary{{QV_kWSMethodInvocationResult, Dictionary()}};
}

std::optional<QVCommentStore::Login> QVCommentStore::loginAfter(std::uint64_t number, const Endpoint& endpoint,
                                                                Dictionary& handler) {
  const std::lock_guard lock(_loginMutex);
  if (_login.number > number || _performAuthWithHandler(endpoint, handler)) return _login;
  return std::nullopt;
}

// Needs the login mutex.
bool QVCommentStore::_performAuthWithHandler(const Endpoint& endpoint, Dictionary& handler) {
  const auto password = credentials()->password();
  if (!password) return false;
  const auto document = xmlRPCDocument("comment.authenticate", {{"username", _userName}, {"password", *password}});
  if (!document) return false;

  const auto post = QVDAVPost::postRequestWithSession(endpoint.authSession, endpoint.path, document);
  post->setCarriesSecrets(true);
  const Exchange login = exchange(post);
  handler.set(kQVReturnedTransactionKey, login.transaction);

  const Value accepted = login.reply ? (*login.reply)[QV_kWSMethodInvocationResult] : Value();
  if (!accepted.isNumber() || !accepted.boolValue()) return false;
  _login = {_login.number + 1, _processCookieString(post->responseHeader("Set-Cookie").value_or(""))};
  return true;
}

std::string QVCommentStore::_processCookieString(std::string_view setCookie) {
  std::vector<std::string_view> wanted{COOKIE_PREFIX_1, COOKIE_PREFIX_2};
  std::string cookies;
  const std::string pieces = replaceAll(setCookie, ",", ";");
  for (const std::string_view untrimmed : split(pieces, ";")) {
    const std::string_view piece = trim(untrimmed);
    if (std::erase_if(wanted, [piece](std::string_view prefix) { return piece.starts_with(prefix); }) == 0) continue;
    cookies = cookies.empty() ? concat(piece, ';') : concat(cookies, ' ', piece);
  }
  return cookies;
}

void QVCommentStore::_terminateCommentsSession() noexcept {
  // A static object may let go of the store so late in the exit of the process that nothing can be sent any more.
  if (_login.number == 0 || CryptoUse::isOver()) return;
  _terminated = true;
  try {
    Dictionary handler;
    call("comment.terminateSession", {}, handler);
  } catch (...) {
    // Nobody is left to tell, and the service lets the session expire.
  }
}

}  // namespace orvane
