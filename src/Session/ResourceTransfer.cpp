// The session's calls that move the bytes of resources.
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVFileData.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/Text.h"
#include "src/ServiceRequests/TransferRequests.h"
#include "src/Session/SessionPaths.h"
#include "src/Transaction/OperationDispatch.h"

namespace orvane {
namespace {

/// A range that is empty, or that wraps around, ends before it starts; the request classes refuse it as such.
ByteBounds boundsOf(QVByteRange range) {
  if (range.length == 0) return {.rangeStart = 1, .rangeEnd = 0};
  return {range.location, range.location + (range.length - 1)};
}

std::optional<std::string> queryOf(const Dictionary& parameters) {
  std::vector<std::string> pairs;
  for (const auto& [name, value] : parameters) {
    pairs.push_back(concat(OrvaneKitstringByURLQuoting(name), '=', OrvaneKitstringByURLQuoting(value.description())));
  }
  return pairs.empty() ? std::nullopt : std::optional(join(pairs, "&"));
}

/// A null pointer stays one.
std::shared_ptr<OrvaneKitDAVRequest> withHeaders(std::shared_ptr<OrvaneKitDAVRequest> request,
                                                 const Dictionary& headers) {
  if (request) QVVelloxSession::_addHeaders(headers, *request);
  return request;
}

std::shared_ptr<QVDAVPut> newPut(const QVVelloxSession& disk, const Data& data, std::string_view path,
                                 std::optional<ByteBounds> range) {
  const std::string uri = disk._velloxPathForURI(path);
  return unlessRefused([&] {
    return QVDAVPut::putRequestWithSession(disk._sessionData(), data, uri, range, disk._lockTokenForURI(uri));
  });
}

}  // namespace

QVTransactionRef QVVelloxSession::getDataAtPath(std::string_view path, std::optional<Date> ifModifiedSince,
                                                std::optional<QVByteRange> byteRange) {
  auto request = unlessRefused([&] {
    return QVDAVGet::getRequestWithSession(_sessionData(), _velloxPathForURI(path), _strFromYXDate(ifModifiedSince),
                                           byteRange ? std::optional(boundsOf(*byteRange)) : std::nullopt);
  });
  return _dispatchRequest(std::move(request), _getRequestPostHandler, true);
}

QVTransactionRef QVVelloxSession::getDataAtPath(std::string_view path, const Dictionary& headers,
                                                const Dictionary& queryParameters) {
  auto request = withHeaders(QVDAVGet::getRequestWithSession(_sessionData(), _velloxPathForURI(path)), headers);
  request->setQueryString(queryOf(queryParameters));
  return _dispatchRequest(std::move(request), _getRequestPostHandler, true);
}

QVTransactionRef QVVelloxSession::putData(const Data& data, std::string_view path, const Dictionary& headers,
                                          std::uint64_t rangeStart, std::uint64_t rangeEnd) {
  // Sent without its range, a single byte that is meant for the middle of a file would replace all of it.
  const bool hasRange = rangeStart != rangeEnd || (rangeStart > 0 && data.size() == 1);
  const auto range = hasRange ? std::optional(ByteBounds{rangeStart, rangeEnd}) : std::nullopt;
  return dispatchPut(data, path, range, headers);
}

QVTransactionRef QVVelloxSession::putData(const Data& data, std::string_view path, QVByteRange byteRange,
                                          const Dictionary& headers) {
  return dispatchPut(data, path, boundsOf(byteRange), headers);
}

QVTransactionRef QVVelloxSession::dispatchPut(const Data& data, std::string_view path,
                                              const std::optional<ByteBounds>& range, const Dictionary& headers) {
  auto request = withHeaders(newPut(*this, data, path, range), headers);
  return dispatchGuarded(std::move(request), {{path, _velloxPathForURI(path)}});
}

QVTransactionRef QVVelloxSession::putLocalFileAtPath(const std::string& localPath, std::string_view path,
                                                     const Dictionary& headers) {
  const auto file = QVFileData::dataWithLocalFile(localPath);
  if (!file) refuseRequest(concat("Failed to read data from local path: '", localPath, '\''));
  auto request = withHeaders(newPut(*this, Data(file), path, std::nullopt), headers);
  request->setRequestLength(file->_lengthFromFileSystem());
  return _dispatchRequest(std::move(request), false);
}

QVTransactionRef QVVelloxSession::putResourceAtPath(std::string_view sourcePath, std::string_view destinationPath) {
  const std::string source = _velloxPathForURI(_ensureLeadingSlash(sourcePath));
  const std::string destination = _velloxPathForURI(_ensureLeadingSlash(destinationPath));
  auto request = std::make_shared<QVDAVPutFromRequest>(_sessionData(), source, destination, _lockTokenForURI(source),
                                                       _lockTokenForURI(destination));
  return dispatchGuarded(std::move(request), {{sourcePath, source}, {destinationPath, destination}});
}

QVTransactionRef QVVelloxSession::_uploadData(const Data& data, std::string_view path, const Dictionary&,
                                              const Dictionary& headers) {
  auto request =
      QVDAVCreate::qvCreateRequestWithSession(_sessionData(), data, _removeTrailingSlash(_velloxPathForURI(path)));
  return _dispatchRequest(withHeaders(std::move(request), headers), false);
}

QVTransactionRef QVVelloxSession::_uploadLocalFileAtPath(const std::string& localPath, std::string_view path,
                                                         const Dictionary&, const Dictionary& headers) {
  auto request = unlessRefused([&] {
    return QVDAVCreate::qvCreateRequestWithSession(_sessionData(), localPath,
                                                   _removeTrailingSlash(_velloxPathForURI(path)));
  });
  return _dispatchRequest(withHeaders(std::move(request), headers), false);
}

QVTransactionRef QVVelloxSession::_createCollectionAtPath(std::string_view path, const Dictionary&) {
  std::string uri = _velloxPathForURI(path);
  if (!uri.empty() && !uri.ends_with('/')) uri += '/';
  return _dispatchRequest(QVDAVCreate::qvCreateRequestWithSession(_sessionData(), std::nullopt, uri), false);
}

QVTransactionRef QVVelloxSession::_postData(const Data& data, std::string_view path, const Dictionary& headers) {
  auto request = QVDAVPost::postRequestWithSession(_sessionData(), _velloxPathForURI(path), data);
  QVTransactionRef transaction = _dispatchRequest(withHeaders(std::move(request), headers), false);
  transaction->_setRawDataAccess(true);
  return transaction;
}

}  // namespace orvane
