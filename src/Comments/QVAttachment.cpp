#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/Comments/QVAttachment.h>
#include <OrvaneKit/Comments/QVCommentStore.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/URLAdditions.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Origins.h"
#include "platform/Text.h"
#include "src/ServiceRequests/TransferRequests.h"
#include "src/Support/ThreadSafeMutableDictionary.h"
#include "src/Transaction/OperationDispatch.h"

namespace orvane {
namespace {

ThreadSafeMutableDictionary<DAVSessionRef>& sessionCache() {
  static auto* const sessions = new ThreadSafeMutableDictionary<DAVSessionRef>;
  return *sessions;
}

std::string _prefixOfURL(const URL& url) {
  return concat(url.scheme(), "://", lowercase(url.host()), ':', portOf(url));
}

bool isServiceHost(std::string_view host) {
  if (equalsIgnoringCase(host, attachmentsHost())) return true;
  const auto commentsURL = QVConfig::sharedInstance()._commentsURL();
  return commentsURL && equalsIgnoringCase(host, commentsURL->host());
}

}  // namespace

QVAttachment::QVAttachment(std::optional<Data> data, std::string displayName, std::string contentType)
    : _identifier(QVUtilities::_createGuid()),
      _data(std::move(data)),
      _displayName(std::move(displayName)),
      _contentType(std::move(contentType)) {}

std::string QVAttachment::owner() const {
  return _owner.empty() && _credentials ? _credentials->managedName() : _owner;
}

bool QVAttachment::followsCommentStore() const {
  return _commentStore && !QVTransactionGenerator::isSynchronous() && !QVTransactionGenerator::transactionDelegate();
}

bool QVAttachment::isSynchronous() const {
  return followsCommentStore() ? _commentStore->isSynchronous() : QVTransactionGenerator::isSynchronous();
}

std::shared_ptr<QVTransactionDelegate> QVAttachment::transactionDelegate() const {
  if (!followsCommentStore()) return QVTransactionGenerator::transactionDelegate();
  return _commentStore->isSynchronous() ? nullptr : _commentStore->transactionDelegate();
}

QVTransactionRef QVAttachment::fileContents() const { return fetch(_fileURL ? &*_fileURL : nullptr, _filePath); }

QVTransactionRef QVAttachment::previewFileContents() const {
  return fetch(_previewProperties[kQVURL].ifURL(), _previewPath);
}

QVTransactionRef QVAttachment::fetch(const URL* url, const std::optional<std::string>& path) const {
  if (!url || !path) return nullptr;
  return QVUtilities::_dispatchRequest(requestIn<QVDAVGet>(_sessionForURL(*url), EscapedURI{*path}), isSynchronous(),
                                       transactionDelegate(), _getRequestPostHandler, {}, true);
}

DAVSessionRef QVAttachment::_sessionForURL(const URL& url) const {
  DAVSessionRef session = OrvaneKitDAVSession::sessionWithURL(url);
  if (!session || !_credentials) return session;

  const std::string userName = _credentials->_loginName(owner());
  session->setUserAgent(_credentials->_userAgent());
  if (isServiceHost(url.host())) session->setUsername(userName, _credentials->password());

  // A session remembers the challenges that it has answered, so another password needs another session.
  std::string key = concat(_prefixOfURL(url), ' ', userName);
  const auto cached = sessionCache().objectForKey(key);
  if (cached && (*cached)->password() == session->password()) return *cached;
  sessionCache().setObject(session, std::move(key));
  return session;
}

}  // namespace orvane
