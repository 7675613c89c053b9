// The calls that change the shape of the disk, and the test for a resource's existence.
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStatus.h"
#include "platform/Path.h"
#include "src/ServiceRequests/NamespaceRequests.h"
#include "src/ServiceRequests/PropertyRequests.h"
#include "src/ServiceRequests/ServerSideRequests.h"
#include "src/Session/BatchRequests.h"
#include "src/Session/SessionPaths.h"
#include "src/Transaction/OperationDispatch.h"

namespace orvane {
namespace {

/// An empty path stands for none, and must not turn into the server's root.
std::string absoluteUnlessEmpty(std::string_view path) { return path.empty() ? "" : _ensureLeadingSlash(path); }

/// Mapped, an empty destination would name the owner's whole disk.
std::string destinationOnDisk(const QVVelloxSession& session, std::string_view path) {
  return path.empty() ? "" : session._velloxPathForURI(path);
}

/// The path as the caller knows it; empty without an href. The service quotes these paths twice.
std::string reportedPath(const std::optional<URL>& href) {
  return OrvaneKitstringByURLUnquoting(OrvaneKit_removeUserName(_pathFromHref(href)));
}

/// The responses whose status is no success. A reply that cannot be read has none, and fails the transaction.
DAVResponses unsuccessfulResponses(QVTransaction& transaction) {
  const auto& request = transaction._requestAs<OrvaneKitDAVRequest>();
  if (!request.error() && holdsNoMultiStatus(request)) transaction._setError(davError(kDAVErrorGeneral));
  DAVResponses found = responses(request);
  std::erase_if(found, [](const auto& response) { return isSuccessStatus(response->statusCode()); });
  return found;
}

void reportFailedPaths(QVTransaction& transaction, Dictionary failedPaths) {
  if (failedPaths.empty()) return;
  transaction._setError(OrvaneKitTQError(kQVGeneralErrorDomain, kQVErrorSomePathsFailed));
  transaction._setResult(std::move(failedPaths));
}

/// Fails the transaction when there are `failures`, even if `record` files none of them under a path.
void reportFailures(QVTransaction& transaction, const DAVResponses& failures,
                    void (*record)(Dictionary&, const OrvaneKitDAVMultiStatusResponse&)) {
  if (failures.empty()) return;
  transaction._setError(davError(kDAVErrorFailedDependency));
  Dictionary failedPaths;
  for (const auto& failure : failures) record(failedPaths, *failure);
  reportFailedPaths(transaction, std::move(failedPaths));
}

void recordUnzipFailure(Dictionary& failedPaths, const OrvaneKitDAVMultiStatusResponse& response) {
  std::string path = reportedPath(response.href());
  if (!path.empty()) failedPaths.set(std::move(path), Dictionary{{kQVHttpStatusCode, response.statusCode()}});
}

void recordOverlayFailure(Dictionary& failedPaths, const OrvaneKitDAVMultiStatusResponse& response) {
  if (response.statusCode() == kStatusFailedDependency) return;
  std::string source = reportedPath(response.sourceHref());
  const std::string target = reportedPath(response.targetHref());
  std::string key = !target.empty() ? target : !source.empty() ? source : reportedPath(response.href());
  if (key.empty()) return;

  Dictionary entry{{kQVHttpStatusCode, response.statusCode()}};
  if (target.ends_with('/')) source = appendingPathComponent(source, "");
  if (!source.empty()) entry.set(kQVSourceUri, std::move(source));
  failedPaths.set(std::move(key), std::move(entry));
}

void _makePathRequestPostHandler(QVTransaction& transaction) {
  if (!unsuccessfulResponses(transaction).empty()) transaction._setError(davError(kDAVErrorUnexpectedStatus));
}

void _unzipRequestPostHandler(QVTransaction& transaction) {
  DAVResponses failures = unsuccessfulResponses(transaction);
  std::erase_if(failures, [](const auto& response) {
    return !static_cast<const QVServerSideResponse&>(*response).reportsFailure();
  });
  reportFailures(transaction, failures, recordUnzipFailure);
}

void _overlayRequestPostHandler(QVTransaction& transaction) {
  reportFailures(transaction, unsuccessfulResponses(transaction), recordOverlayFailure);
}

void batchPostHandler(QVTransaction& transaction) {
  reportFailedPaths(transaction, transaction._requestAs<QVBatchRequest>()._errorsFromResponse());
}
constexpr auto _setPropertiesRequestPostHandler = batchPostHandler;
constexpr auto _makeCollectionsRequestPostHandler = batchPostHandler;

void _deleteRequestPostHandler(QVTransaction& transaction) {
  const auto& request = transaction._requestAs<QVDAVDelete>();
  const auto error = request.error();
  if (error && error->is(OrvaneKitDAVErrorDomain, kDAVErrorUnexpectedStatus)) {
    transaction._setResult(request.dependenciesList());
  }
}

}  // namespace

QVTransactionRef QVVelloxSession::makeCollectionAtPath(std::string_view path, bool includingIntermediateCollections) {
  const std::string uri = _velloxPathForURI(path);
  const LockToken token = _lockTokenForURI(uri);
  Operation request;
  QVTransaction::Handler postHandler;
  if (includingIntermediateCollections) {
    request = QVDAVMkpath::mkpathRequestWithSession(_sessionData(), uri, token);
    postHandler = _makePathRequestPostHandler;
  } else {
    request = QVDAVMkcol::mkcolRequestWithSession(_sessionData(), uri, token);
  }
  return dispatchGuarded(request, {{path, uri}}, std::move(postHandler));
}

QVTransactionRef QVVelloxSession::_makeCollectionsAtPaths(const Texts& paths) {
  return _dispatchRequest(std::make_shared<QVMkpathsRequest>(*this, paths), _makeCollectionsRequestPostHandler, false);
}

QVTransactionRef QVVelloxSession::_setPropertiesForResourcesAtPaths(const Dictionary& propertiesForPaths) {
  const auto request =
      unlessRefused([&] { return std::make_shared<QVSetPropertiesRequest>(*this, propertiesForPaths); });
  return _dispatchRequest(request, _setPropertiesRequestPostHandler, false);
}

QVTransactionRef QVVelloxSession::unzipArchiveAtPath(std::string_view path) {
  const std::string absolute = _ensureLeadingSlash(path);
  const std::string archive = _velloxPathForURI(absolute);
  const std::string folder = _velloxPathForURI(removingLastPathComponent(absolute));
  const auto request = requestIn<QVUnzipRequestObj>(_sessionData(), archive, folder, _lockTokenForURI(archive),
                                                    _lockTokenForURI(folder));
  return _dispatchRequest(request, _unzipRequestPostHandler, false);
}

QVTransactionRef QVVelloxSession::overlayResourceAtPath(std::string_view sourcePath, std::string_view targetPath) {
  const std::string source = _velloxPathForURI(_ensureLeadingSlash(sourcePath));
  const std::string target = destinationOnDisk(*this, absoluteUnlessEmpty(targetPath));
  const auto request = unlessRefused([&] {
    return requestIn<QVOverlayRequestObj>(_sessionData(), source, target, _lockTokenForURI(source),
                                          _lockTokenForURI(target));
  });
  return dispatchGuarded(request, {{sourcePath, source}, {targetPath, target}}, _overlayRequestPostHandler);
}

QVTransactionRef QVVelloxSession::moveResourceAtPath(std::string_view sourcePath, std::string_view destinationPath) {
  return _moveSource(_velloxPathForURI(sourcePath), destinationOnDisk(*this, destinationPath));
}

QVTransactionRef QVVelloxSession::_moveSource(std::string_view sourceURI, std::string_view destinationURI) {
  const std::string source = _ensureLeadingSlash(sourceURI);
  const std::string destination = absoluteUnlessEmpty(destinationURI);
  const auto request = QVDAVMove::moveRequestWithSession(_sessionData(), source, destination, _lockTokenForURI(source),
                                                         _lockTokenForURI(destination));
  return dispatchGuarded(request, {{pathWithoutOwner(source), source}, {pathWithoutOwner(destination), destination}});
}

QVTransactionRef QVVelloxSession::copyResourceAtPath(std::string_view sourcePath, std::string_view destinationPath) {
  return _copySource(_velloxPathForURI(sourcePath), destinationOnDisk(*this, destinationPath));
}

QVTransactionRef QVVelloxSession::_copySource(std::string_view sourceURI, std::string_view destinationURI) {
  const std::string source = _ensureLeadingSlash(sourceURI);
  const std::string destination = absoluteUnlessEmpty(destinationURI);
  const auto request =
      QVDAVCopy::copyRequestWithSession(_sessionData(), source, destination, _lockTokenForURI(destination));
  return dispatchGuarded(request,
                         {{pathWithoutOwner(source), std::nullopt}, {pathWithoutOwner(destination), destination}});
}

QVTransactionRef QVVelloxSession::deleteResourceAtPath(std::string_view path) {
  const std::string uri = _velloxPathForURI(path);
  const auto request = QVDAVDelete::deleteRequestWithSession(_sessionData(), uri, _lockTokenForURI(uri));
  return dispatchGuarded(request, {{path, uri}}, _deleteRequestPostHandler);
}

bool QVVelloxSession::resourceExistsAtPath(std::string_view path) {
  // Only a multistatus that names the resource shows it. One that names it as a failure fails the request.
  const QVTransactionRef test = testExistence(path);
  return test->transactionState() == kQVTransactionSucceeded &&
         !responses(test->_requestAs<OrvaneKitDAVRequest>()).empty();
}

QVTransactionRef QVVelloxSession::testExistence(std::string_view path) const {
  auto request = QVDAVPropFind::propFindWithSession(_sessionData(), OrvaneKitDAVZeroDepth, _velloxPathForURI(path),
                                                    std::nullopt, true);
  return runNow(std::move(request));
}

}  // namespace orvane
