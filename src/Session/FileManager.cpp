// The disk as a file manager: calls that block and answer plain values.
#include <system_error>

#include <OrvaneKit/Session/QVVelloxSession.h>

#include "platform/Files.h"
#include "platform/HTTPStatus.h"
#include "src/ServiceRequests/NamespaceRequests.h"
#include "src/ServiceRequests/PropertyRequests.h"
#include "src/ServiceRequests/TransferRequests.h"
#include "src/Session/SessionPaths.h"
#include "src/Session/TreeTransfers.h"

namespace orvane {

// Runs a request to its end and tells whether it succeeded. A null request counts as a failure, so
// callers can pass on what a factory gave them without a test.
bool QVVelloxSession::_synchronousTransactionStatus(Operation request, bool requiringResult) {
  if (!request) return false;
  const auto transaction = QVTransaction::_transactionWithRequest(std::move(request), true);
  transaction->_setResultRequired(requiringResult);
  // The handler holds a shared pointer to this session, so the session must itself be owned by
  // one; otherwise making the handler throws.
  transaction->_setPreHandler(credentialCheck());
  transaction->_dispatch();
  return transaction->isSuccessful();
}

bool QVVelloxSession::createDirectoryAtPath(std::string_view path) {
  const std::string uri = _velloxPathForURI(path);
  return _synchronousTransactionStatus(QVDAVMkcol::mkcolRequestWithSession(_sessionData(), uri, _lockTokenForURI(uri)));
}

bool QVVelloxSession::createFileAtPath(std::string_view path, const Data& contents) {
  const std::string uri = _velloxPathForURI(path);
  return _synchronousTransactionStatus(
      QVDAVPut::putRequestWithSession(_sessionData(), contents, uri, std::nullopt, _lockTokenForURI(uri)));
}

bool QVVelloxSession::removeFileAtPath(std::string_view path) {
  const std::string uri = _velloxPathForURI(path);
  return _synchronousTransactionStatus(
      QVDAVDelete::deleteRequestWithSession(_sessionData(), uri, _lockTokenForURI(uri)));
}

std::optional<Data> QVVelloxSession::contentsAtPath(std::string_view path) {
  const auto request = QVDAVGet::getRequestWithSession(_sessionData(), _velloxPathForURI(path));
  request->dispatch();
  // The request is dispatched without a transaction, so its error and its status both have to be
  // tested here.
  return !request->error() && isSuccessStatus(request->httpStatusCode()) ? request->data() : std::nullopt;
}

bool QVVelloxSession::fileExistsAtPath(std::string_view path, bool* isDirectory) {
  const std::optional<Value> infos = _detailedAttributesAtPath(path);
  // The flag is written on failure too, as false, and the pointer may be null.
  if (isDirectory) *isDirectory = infos && (*infos)[kQVIsCollection].boolValue();
  return infos.has_value();
}

std::optional<Value> QVVelloxSession::_detailedAttributesAtPath(std::string_view path) {
  const auto request = QVDAVGetProps::getPropsRequestWithSession(_sessionData(), _velloxPathForURI(path),
                                                                 attributeList(_extendedAttributes));
  // The transaction gets a copy of the pointer, so the request is still at hand to be read. A
  // success without any infos counts as no answer.
  if (!_synchronousTransactionStatus(request) || request->infos().isNone()) return std::nullopt;
  return request->infos();
}

std::optional<QVVelloxSession::Texts> QVVelloxSession::directoryContentsAtPath(std::string_view path) {
  Texts names;
  for (const Value& member : _detailedContentsAtPath(path).value_or(Array())) {
    if (const std::string* name = member[kQVDisplayName].ifString()) names.push_back(*name);
  }
  // An empty folder and a failed listing look the same here. _detailedContentsAtPath tells them
  // apart: it returns an empty array for an empty folder.
  if (names.empty()) return std::nullopt;
  return names;
}

std::optional<Array> QVVelloxSession::_detailedContentsAtPath(std::string_view path) {
  const auto request = QVDAVListMembers::listMembersRequestWithSession(_sessionData(), _velloxPathForURI(path), true);
  const auto reader = multiStatusReaderOf(*request);
  request->dispatch();
  const Value members = request->members();
  if (!members.ifArray()) return std::nullopt;

  // Apart from the members there is one response, the folder's own. Any more were members that could not be read.
  const DAVResponses all = reader->responses();
  // Three members allow at most four responses; a fifth makes the listing incomplete, and none is
  // returned rather than a partial one.
  if (all.empty() || all.size() > members.asArray().size() + 1) return std::nullopt;
  // With no members, the test above leaves exactly one response, so the front one is the folder's
  // own.
  if (members.asArray().empty() && reportsOwnFailure(*all.front())) return std::nullopt;
  return members.asArray();
}

bool QVVelloxSession::copyPath(const std::string& source, const std::string& destination) {
  return transferPath(source, destination, Transfer::copy);
}

bool QVVelloxSession::movePath(const std::string& source, const std::string& destination) {
  return transferPath(source, destination, Transfer::move);
}

bool QVVelloxSession::transferPath(const std::string& source, const std::string& destination, Transfer kind) {
  if (source.empty() || destination.empty()) return false;
  const bool sourceIsLocal = fileExists(source);
  // The destination is judged by its prefix, since it need not exist yet. Neither side local means
  // a transfer on the server, only the destination local a download, only the source local an
  // upload, and both a local copy or move.
  const bool destinationIsLocal = fileExists(std::string(_getPathPrefix(destination)));
  if (!sourceIsLocal && !destinationIsLocal) return transferOnServer(source, destination, kind);

  try {
    if (!sourceIsLocal) return _downloadPath(*this, source, destination);
    if (!destinationIsLocal) {
      // Asked with the "/", a server may answer 404 where it has a file.
      const std::string_view diskPath = _removeTrailingSlash(destination);
      // The upload starts only when the server has nothing at that path, so an existing file is
      // not overwritten.
      return isVacant(diskPath) && _uploadPath(*this, source, diskPath);
    }
    (kind == Transfer::move ? moveTree : copyTree)(source, destination);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

bool QVVelloxSession::transferOnServer(std::string_view sourcePath, std::string_view destinationPath, Transfer kind) {
  const std::string source = _velloxPathForURI(sourcePath);
  const std::string destination = _velloxPathForURI(destinationPath);
  const LockToken token = _lockTokenForURI(destination);
  std::shared_ptr<OrvaneKitDAVRequest> request;
  if (kind == Transfer::move) {
    // A move takes the source away as well, so it needs the source's lock token besides the
    // destination's. A copy only reads the source.
    request = QVDAVMove::moveRequestWithSession(_sessionData(), source, destination, _lockTokenForURI(source), token);
  } else {
    request = QVDAVCopy::copyRequestWithSession(_sessionData(), source, destination, token);
  }
  // With "F" the server refuses to replace an existing destination, and the call returns false. A
  // null request skips the header and fails in the next line.
  if (request) request->setHeader(OrvaneKitDAVOverwriteHeader, "F");
  return _synchronousTransactionStatus(request);
}

bool QVVelloxSession::isVacant(std::string_view path) {
  // The check comes first, since it may change the user as whom the server is asked.
  _checkPreAuth();
  // Only a 404 counts as vacant. A 403 or a failed connection does not, so in doubt nothing is
  // uploaded.
  return testExistence(path)->httpStatusCode() == kStatusNotFound;
}

}  // namespace orvane
