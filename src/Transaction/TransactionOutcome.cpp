// What a transaction tells of its request: state, result, counts, and why it failed.
#include <algorithm>
#include <cerrno>

#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/Transaction/QVTransaction.h>

#include "platform/HTTPStatus.h"
#include "platform/Log.h"
#include "src/Transaction/ErrorTypes.h"

namespace orvane {
namespace {

constexpr int kNoStatus = -1;
constexpr std::int64_t kNoCount = -1;

constexpr int kNetworkErrnos[] = {ENOTSOCK,        EDESTADDRREQ,    EMSGSIZE,     EPROTOTYPE,   ENOPROTOOPT,
                                  EPROTONOSUPPORT, ESOCKTNOSUPPORT, EOPNOTSUPP,   EAFNOSUPPORT, EADDRINUSE,
                                  EADDRNOTAVAIL,   ENETDOWN,        ENETUNREACH,  ENETRESET,    ECONNABORTED,
                                  ECONNRESET,      ENOBUFS,         EISCONN,      ENOTCONN,     ESHUTDOWN,
                                  ETOOMANYREFS,    ETIMEDOUT,       ECONNREFUSED, EHOSTDOWN,    EHOSTUNREACH};

constexpr struct {
  std::string_view domain;
  int code;
  int type;
} kTypesOfErrors[] = {
    {kQVCommentsErrorDomain, kCommentsFaultNotAuthorized, kQVErrorNotAuthorized},
    {kQVCommentsErrorDomain, kCommentsFaultAccessRefused, kQVErrorNotAuthorized},
    {kQVCommentsErrorDomain, kCommentsFaultNotFound, kQVErrorNotFound},
    {kQVTrackingErrorDomain, kQVErrorUnacknowledgedChanges, kQVErrorUnacknowledgedChanges},
    {kQVTrackingErrorDomain, kQVErrorLockRequired, kQVErrorLockRequired},
    // The services' faults borrow the numbers of HTTP statuses.
    {DAVXMLRPCDomain, kStatusUnauthorized, kQVErrorNotAuthorized},
    {DAVXMLRPCDomain, kStatusForbidden, kQVErrorNotAuthorized},
    {DAVXMLRPCDomain, kStatusBadGateway, kQVErrorServiceFault},
    {DAVXMLRPCDomain, kStatusServiceUnavailable, kQVErrorNotFound},
    {OrvaneKitDAVErrorDomain, kDAVErrorForbidden, kQVErrorNotAuthorized},
};

int typeOfError(const OrvaneKitTQError& error) {
  if (error.domain() == kQVGeneralErrorDomain) return error.code();
  if (error.domain() == OrvaneKitTQNetDBErrorDomain) return kQVErrorNetwork;
  if (error.domain() == OrvaneKitTQPOSIXErrorDomain) {
    const bool isNetwork = std::count(std::begin(kNetworkErrnos), std::end(kNetworkErrnos), error.code()) > 0;
    return isNetwork ? kQVErrorNetwork : kQVErrorGeneral;
  }
  for (const auto& row : kTypesOfErrors) {
    if (error.is(row.domain, row.code)) return row.type;
  }
  return kQVErrorGeneral;
}

}  // namespace

int errorTypeOfHTTPStatus(int status) {
  switch (status) {
    case kStatusUnauthorized:
    case kStatusForbidden:
      return kQVErrorNotAuthorized;
    case kStatusNotFound:
      return kQVErrorNotFound;
    case kStatusInsufficientStorage:
      return kQVErrorOverQuota;
    default:
      return kQVErrorGeneral;
  }
}

int errorTypeOf(int status, const std::optional<OrvaneKitTQError>& error) {
  const int typeOfStatus = errorTypeOfHTTPStatus(status);
  return typeOfStatus == kQVErrorGeneral && error ? typeOfError(*error) : typeOfStatus;
}

QVTransactionState QVTransaction::transactionState() const {
  if (_finished) return isSuccessful() ? kQVTransactionSucceeded : kQVTransactionFailed;
  if (_aborted) return kQVTransactionAborted;
  return _started ? kQVTransactionInProgress : kQVTransactionPending;
}

bool QVTransaction::isSuccessful() const {
  if (_force) return true;
  if (!_finished || !_receivedSuccessResponse()) return false;
  return !_resultRequired || !result().isNone() || resultData() || httpStatusCode() == kStatusNotModified;
}

int QVTransaction::httpStatusCode() const {
  if (!_operation) return _force ? kStatusOK : kNoStatus;
  const int status = _davRequest ? _davRequest->httpStatusCode() : _operation->derivedHttpStatusCode();
  return status < 1 ? kNoStatus : status;
}

bool QVTransaction::_statusCodeSuccessful() const {
  const int status = httpStatusCode();
  return isSuccessStatus(status) || status == kStatusNotModified || status == kNoStatus;
}

int QVTransaction::errorType() const {
  if (_aborted || transactionState() != kQVTransactionFailed) return kQVErrorNone;
  return errorTypeOf(httpStatusCode(), _error());
}

Value QVTransaction::result() const {
  if (Value stored = _result.get(); !stored.isNone()) return stored;
  if (_rawDataAccess) return resultData();
  return _operation ? _operation->derivedResult() : Value();
}

std::optional<Data> QVTransaction::resultData() const {
  return _davRequest && _requestIsDone ? _davRequest->data() : std::nullopt;
}

std::int64_t QVTransaction::contentLength() const {
  if (!_davRequest) return kNoCount;
  if (!_isUpload) return std::max(_davRequest->responseContentLength(), kNoCount);
  const auto body = _davRequest->requestBodyData();
  return body ? static_cast<std::int64_t>(body->size()) : _droppedBodyLength.load();
}

std::int64_t QVTransaction::bytesTransferred() const {
  if (!_davRequest) return kNoCount;
  return std::max(_isUpload ? _davRequest->putLength() : _davRequest->readLength(), kNoCount);
}

std::string QVTransaction::uri() const {
  if (auto uri = _uriOverride.get()) return std::move(*uri);
  return _davRequest ? OrvaneKitstringByURLUnquoting(OrvaneKit_removeUserName(_davRequest->uri())) : std::string();
}

std::string QVTransaction::method() const {
  return _methodOverride.get().value_or(_davRequest ? _davRequest->method() : std::string());
}

std::optional<OrvaneKitTQError> QVTransaction::_error() const {
  return _operation ? _operation->error() : std::nullopt;
}

void QVTransaction::_setError(std::optional<OrvaneKitTQError> error) {
  if (_operation) _operation->setError(std::move(error));
}

void QVTransaction::_setIsTracked(bool isTracked) {
  if (_operation) _operation->_setIsTracked(isTracked);
}

std::optional<OrvaneKitTQError> QVTransaction::failure() const {
  return transactionState() == kQVTransactionFailed ? _error() : std::nullopt;
}

std::string QVTransaction::_errorDomain() const {
  const auto error = failure();
  return error ? error->domain() : std::string();
}

int QVTransaction::_errorCode() const {
  const auto error = failure();
  return error ? error->code() : -1;
}

void QVTransaction::_logFailure() const {
  if (!QVUtilities::_doErrorLogging() ||
      (method() == OrvaneKitDAVPropFindMethod && httpStatusCode() == kStatusNotFound))
    return;
  std::string line =
      concat("Transaction failed, method=", method(), ", uri=", uri(), ", httpResponseCode=", httpStatusCode());
  if (const auto error = _error(); error && error->domain() != OrvaneKitDAVErrorDomain) {
    const bool isLookUp = error->domain() == OrvaneKitTQNetDBErrorDomain;
    append(line, ", domain=", isLookUp ? "NetDBErrorDomain" : error->domain(), ", errno=", error->code());
  }
  logLine(line);
}

std::optional<std::string> QVTransaction::_headerWithName(std::string_view name) const {
  return _davRequest ? _davRequest->responseHeader(name) : std::nullopt;
}

std::optional<Date> QVTransaction::_serverSideDate() const {
  return Date::fromHTTPText(_headerWithName("Date").value_or(""));
}

std::optional<Date> QVTransaction::_lastModifiedDate() const {
  return Date::fromHTTPText(_headerWithName("Last-Modified").value_or(""));
}

std::optional<Date> QVTransaction::_creationDate() const {
  return Date::fromISOText(_headerWithName("X-Creationdate").value_or(""));
}

}  // namespace orvane
