// The check that a session makes before its first request. It answers the server's challenge on a request without a
// body, so that an upload is not sent twice, and finds out whether the member only has access as the user "public".
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "platform/HTTPStatus.h"
#include "src/ServiceRequests/RequestMaking.h"
#include "src/Session/SessionPaths.h"

namespace orvane {
namespace {

constexpr char kPublicUsername[] = "public";

QVVelloxSession::DAVSession publicSessionLike(const OrvaneKitDAVSession& main, const QVCredential& credentials) {
  auto session = std::make_shared<OrvaneKitDAVSession>(main.scheme(), main.host(), main.port());
  session->setUsername(kPublicUsername, credentials.password());
  session->setUserAgent(credentials._userAgent());
  session->setReadTimeOut(main.readTimeOut());
  return session;
}

/// What the application has set on the main session holds for the one that takes its place.
void takeSettings(const OrvaneKitDAVSession& main, OrvaneKitDAVSession& successor) {
  successor._setClientID(main._clientID());
  successor._setContentType(main._contentType());
  successor._setTrustHeaderValue(main._trustHeaderValue());
  successor._setUseBasicAuth(main._useBasicAuth());
}

}  // namespace

bool QVVelloxSession::_hasPublicUsername() const { return _sessionData()->username() == kPublicUsername; }

int QVVelloxSession::validateAccess() {
  const std::lock_guard lock(_authMutex);
  return _validateSessionCredentials();
}

QVTransaction::Handler QVVelloxSession::credentialCheck() {
  return [self = shared_from_this()](QVTransaction&) { self->_checkPreAuth(); };
}

bool QVVelloxSession::checksCredentials() const {
  return _checkPreAuthEnabled && credentials()->password() && (isSynchronous() || !_contentType());
}

void QVVelloxSession::_checkPreAuth() {
  if (_checked || !checksCredentials()) return;
  const std::lock_guard lock(_authMutex);
  if (!_checked) _validateSessionCredentials();
}

int QVVelloxSession::_validateSessionCredentials() {
  const Credentials own = credentials();
  const DAVSession main = _sessionData();
  const bool hasPassword = own->password().has_value();
  const bool isPublic = _hasPublicUsername();

  int outcome = kQVErrorGeneral;
  if (hasPassword && !isPublic) outcome = _validateCredentialsWithPath(pathOnDiskOf(owner(), "/Documents/"), main);

  if (outcome != kQVCredentialsValid) {
    const DAVSession session = isPublic ? main : publicSessionLike(*main, *own);
    const bool isOpen = _validateCredentialsWithPath(pathOnDiskOf(owner(), "/Public/"), session) == kQVCredentialsValid;
    // A folder that asked for no password says nothing about the one that we hold.
    if (isOpen && (!hasPassword || session->hasCredentials())) {
      outcome = kQVCredentialsValid;
      if (hasPassword && session != main) {
        takeSettings(*main, *session);
        _setSessionData(session);
      }
    }
  }
  if (!OrvaneKitTQOperation::currentOperationWasAborted()) _checked = true;
  return outcome;
}

void QVVelloxSession::_checkIndexingPreAuth() {
  if (!_indexingChecked && checksCredentials()) _validateIndexingCredentials();
}

int QVVelloxSession::_validateIndexingCredentials() {
  int outcome = kQVErrorGeneral;
  if (credentials()->password() && !_hasPublicUsername()) {
    outcome = _validateCredentialsWithPath(pathOnDiskOf(owner(), "/Documents/"), _indexSession());
  }
  if (!OrvaneKitTQOperation::currentOperationWasAborted()) _indexingChecked = true;
  return outcome;
}

int QVVelloxSession::_validateCredentialsWithPath(std::string_view path, const DAVSession& session) {
  const auto probe = OrvaneKitDAVRequest::requestWithSession(session, OrvaneKitDAVHeadMethod, path);
  if (!probe) return kQVErrorGeneral;
  probe->dispatch();

  const int status = probe->httpStatusCode();
  if (status <= 0) return kQVErrorNetwork;
  if (!isSuccessStatus(status) && status != kStatusNotFound) return kQVErrorNotAuthorized;
  return probe->error() ? kQVErrorGeneral : kQVCredentialsValid;
}

}  // namespace orvane
