// The session's core: making it, its settings, mapping paths and dispatching requests.
#include <OrvaneKit/Comments/QVCommentStore.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/CollectionAdditions.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/TrackingCache/QVTrackingCache.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Files.h"
#include "platform/Origins.h"
#include "platform/Text.h"
#include "src/Session/SessionPaths.h"

namespace orvane {

std::shared_ptr<QVVelloxSession> QVVelloxSession::velloxSessionWithCredentials(Credentials credentials,
                                                                               std::string owner) {
  if (const auto url = credentials ? credentials->_diskURL() : std::nullopt) {
    return _velloxSessionWithCredentials(std::move(credentials), std::move(owner), std::string(url->host()),
                                         url->port().value_or(0), std::string(url->scheme()));
  }
  return _velloxSessionWithCredentials(std::move(credentials), std::move(owner), publishingHost(), kHTTPPort, "http");
}

std::shared_ptr<QVVelloxSession> QVVelloxSession::velloxSessionWithAccount(Credentials account) {
  return velloxSessionWithCredentials(std::move(account));
}

std::shared_ptr<QVVelloxSession> QVVelloxSession::_velloxSessionWithAccount(Credentials account, std::string host,
                                                                            int port, std::string scheme) {
  return _velloxSessionWithCredentials(std::move(account), {}, std::move(host), port, std::move(scheme));
}

std::shared_ptr<QVVelloxSession> QVVelloxSession::_velloxSessionWithCredentials(Credentials credentials,
                                                                                std::string owner, std::string host,
                                                                                int port, std::string scheme) {
  auto mainSession = OrvaneKitDAVSession::sessionWithScheme(std::move(scheme), std::move(host), port);
  if (!credentials || !mainSession) return nullptr;
  mainSession->setUsername(owner.empty() ? credentials->name() : credentials->_loginName(owner),
                           credentials->password());
  mainSession->setUserAgent(credentials->_userAgent());
  return std::shared_ptr<QVVelloxSession>(
      new QVVelloxSession(std::move(credentials), std::move(owner), std::move(mainSession)));
}

QVVelloxSession::QVVelloxSession(Credentials credentials, std::string owner, DAVSession mainSession)
    : _credentials(credentials),
      _comments(QVCommentStore::create(credentials, owner)),
      _givenOwner(std::move(owner)),
      _mainSession(std::move(mainSession)),
      _trackingLocation(userDataFolder() + "/QVTrackingStore/"),
      _trackingCache(std::make_shared<QVTrackingCache>(storeFolderAt(trackingStoreLocation()))) {
  _setClientID(std::nullopt);
}

QVVelloxSession::~QVVelloxSession() = default;

void QVVelloxSession::setIsSynchronous(bool isSynchronous) {
  QVTransactionGenerator::setIsSynchronous(isSynchronous);
  _comments->setIsSynchronous(isSynchronous);
}

void QVVelloxSession::setTransactionDelegate(std::weak_ptr<QVTransactionDelegate> delegate) {
  QVTransactionGenerator::setTransactionDelegate(delegate);
  _comments->setTransactionDelegate(std::move(delegate));
}

void QVVelloxSession::_setCredentials(Credentials credentials) {
  if (!credentials) throw InvalidArgumentException("A storage session needs credentials");
  _credentials.set(std::move(credentials));
}

void QVVelloxSession::_releaseCredentials(Credentials standIn) {
  if (!standIn) throw InvalidArgumentException("A storage session needs credentials");
  if (_comments->credentials() == credentials()) _comments->_releaseCredentials(standIn);
  _credentials.release(std::move(standIn));
}

void QVVelloxSession::_setSessionData(DAVSession session) {
  if (!session) throw InvalidArgumentException("A storage session needs a WebDAV session");
  _mainSession.set(std::move(session));
}

std::string QVVelloxSession::owner() const {
  std::string given = _givenOwner.get();
  return given.empty() ? credentials()->managedName() : given;
}

void QVVelloxSession::_setUserAgent(std::string userAgent) { _sessionData()->setUserAgent(std::move(userAgent)); }

std::uint32_t QVVelloxSession::_readTimeOut() const { return _sessionData()->readTimeOut(); }

void QVVelloxSession::_setReadTimeOut(std::uint32_t seconds) { _sessionData()->setReadTimeOut(seconds); }

bool QVVelloxSession::_useBasicAuth() const { return _sessionData()->_useBasicAuth(); }

void QVVelloxSession::_setUseBasicAuth(bool useBasicAuth) { _sessionData()->_setUseBasicAuth(useBasicAuth); }

std::optional<std::string> QVVelloxSession::_contentType() const { return _sessionData()->_contentType(); }

void QVVelloxSession::_setContentType(std::optional<std::string> type) {
  _sessionData()->_setContentType(std::move(type));
}

void QVVelloxSession::_setTrustHeaderValue(std::optional<std::string> value) {
  _sessionData()->_setTrustHeaderValue(std::move(value));
}

bool QVVelloxSession::_addTrustHeader() const { return _sessionData()->_trustHeaderValue().has_value(); }

void QVVelloxSession::_setAddTrustHeader(bool add) {
  if (!add) {
    _setTrustHeaderValue(std::nullopt);
  } else if (!_addTrustHeader()) {
    _setTrustHeaderValue(kQVXkappsTrustGroup);
  }
}

std::string QVVelloxSession::_defaultClientID() const {
  const Credentials own = credentials();
  return sha1Hash(concat(OrvaneKit_sourceId(), own->applicationID(), own->name(), own->owner()));
}

void QVVelloxSession::_setClientID(std::optional<std::string> identifier) {
  if (!identifier) identifier = _defaultClientID();
  _clientIdentifier.set(*identifier);
  for (const DAVSession& session : {_sessionData(), _trackingSide.get(), _indexSide.get()}) {
    if (session) session->_setClientID(identifier);
  }
}

std::string QVVelloxSession::_velloxPathForURI(std::string_view path) const {
  return _normalizePaths ? pathOnDiskOf(owner(), path) : std::string(path);
}

std::string QVVelloxSession::_trackingPathForURI(std::string_view path) {
  return std::string(_removeTrailingSlash(_ensureLeadingSlash(path)));
}

QVTransactionRef QVVelloxSession::newTransaction(Operation request, QVTransaction::Handler postHandler,
                                                 bool requiringResult) const {
  auto transaction = QVTransaction::_transactionWithRequest(std::move(request), isSynchronous(), transactionDelegate());
  transaction->_setPostHandler(std::move(postHandler));
  transaction->_setResultRequired(requiringResult);
  return transaction;
}

QVTransactionRef QVVelloxSession::autoDispatch(QVTransactionRef transaction) const {
  if (_autoDispatch) transaction->_dispatch();
  return transaction;
}

QVTransactionRef QVVelloxSession::_dispatchRequest(Operation request, QVTransaction::Handler postHandler, Value notes,
                                                   bool requiringResult) {
  if (!request) return nullptr;
  auto transaction = newTransaction(std::move(request), std::move(postHandler), requiringResult);
  transaction->_setPreHandler(credentialCheck());
  transaction->_setNotes(std::move(notes));
  return autoDispatch(std::move(transaction));
}

QVTransactionRef QVVelloxSession::_dispatchRequest(Operation request, QVTransaction::Handler postHandler,
                                                   bool requiringResult) {
  return _dispatchRequest(std::move(request), std::move(postHandler), {}, requiringResult);
}

QVTransactionRef QVVelloxSession::_dispatchRequest(Operation request, bool requiringResult) {
  return _dispatchRequest(std::move(request), {}, {}, requiringResult);
}

QVTransactionRef QVVelloxSession::_failedTransactionWithRequest(Operation request, OrvaneKitTQError error) {
  // The error lives on the request; without one, the transaction would read as a success.
  auto transaction = newTransaction(request ? std::move(request) : std::make_shared<OrvaneKitTQOperation>());
  transaction->_setError(std::move(error));
  transaction->_setTransactionFinished(true);
  transaction->_scheduleDelegateCallback();
  transaction->_logFailure();
  return transaction;
}

void QVVelloxSession::_addHeaders(const Dictionary& headers, OrvaneKitDAVRequest& request) {
  for (const auto& [name, value] : headers) request.setHeader(name, value.description());
}

}  // namespace orvane
