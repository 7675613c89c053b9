// Running a request: its attempts, and the events of their streams.
//
// A reader, a delegate or a listener may run the loop, and an abort that arrives there ends the request and drops its
// stream. So the stream is not touched after such a call until it is known that the request goes on.
#include <algorithm>
#include <cerrno>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStatus.h"
#include "platform/HTTPStream.h"
#include "platform/Log.h"
#include "platform/ScopeExit.h"
#include "src/DAVRequest/AttemptStatuses.h"

namespace orvane {
namespace {

using Domain = HTTPStreamError::Domain;

constexpr int kMaxAttempts = 3;

OrvaneKitTQError operationError(const HTTPStreamError& error) {
  switch (error.domain) {
    case Domain::posix:
      return {OrvaneKitTQPOSIXErrorDomain, error.code};
    case Domain::statusCode:
      return {OrvaneKitTQHostcodeErrorDomain, error.code};
    case Domain::hostLookup:
      return {OrvaneKitTQNetDBErrorDomain, error.code};
    default:
      return {concat("Error domain ", static_cast<int>(error.domain)), error.code};
  }
}

/// What a connection that broke gives, for the case that libcurl does not take for one.
constexpr HTTPStreamError kBrokenConnection = {Domain::posix, ECONNRESET};

bool mayPass(const HTTPStreamError& error) {
  return error.domain == Domain::posix || error.domain == Domain::hostLookup || error.domain == Domain::http;
}

std::int64_t announcedLength(const HTTPHeaders& headers) {
  const std::string* text = headers.find(OrvaneKitDAVContentLengthHeader);
  return std::max<std::int64_t>(text ? wholeInteger(trim(*text)).value_or(-1) : -1, -1);
}

}  // namespace

void OrvaneKitDAVRequest::dispatch() {
  if (hasEnded()) return;
  const auto self = weak_from_this().lock();  // Whoever hears of the end may let go of the request.
  const std::uint32_t timeOut = _session->readTimeOut();

  _dispatchingThread.set(Thread::current());
  const ScopeExit leave([this] { closeStream(); });
  _requestMessage.reset();
  _responseMessage.reset();
  _attemptDictionary.clear();
  _attemptNum = 1;
  _redirected = false;

  initBeforeDispatch();
  if (!goesOn()) return;
  if (Failure failure = _initHTTPRequest()) return endOperationWithError(std::move(failure));
  runOperationWithTimeOut(timeOut);
}

void OrvaneKitDAVRequest::endOperationWithError(std::optional<OrvaneKitTQError> error) {
  closeStream();
  OrvaneKitTQOperation::endOperationWithError(std::move(error));
}

// When another thread ends the request, this is left to `dispatch`, which is woken for it.
void OrvaneKitDAVRequest::closeStream() {
  if (_dispatchingThread.get() != Thread::current()) return;
  _dispatchingThread.set({});
  dumpResponse();
  _readStream.reset();
}

bool OrvaneKitDAVRequest::goesOn() {
  Failure failure = error();
  if (!failure) return !hasEnded();
  // Whoever hears of the end may launch the request anew, so `hasEnded` tells nothing afterwards.
  endOperationWithError(std::move(failure));
  return false;
}

OrvaneKitDAVRequest::Failure OrvaneKitDAVRequest::_initHTTPRequest() {
  const auto bodyFile = _bodyFile.lock();  // Stays open for the next stream.
  _readStream.reset();
  if (abortIfRequested()) return OrvaneKitTQAbortError();

  std::unique_ptr<HTTPStream> stream;
  if (Failure failure = _session->getNewRequestMessage(stream, *this)) return failure;
  if (Failure failure = forgetLastAttempt()) return failure;
  // A delegate may have taken its time.
  if (abortIfRequested() || hasEnded()) return OrvaneKitTQAbortError();

  _requestMessage = stream->request();
  _readStream = std::move(stream);
  if (!openStream()) return davError(kDAVErrorGeneral);
  dumpRequest();
  return std::nullopt;
}

OrvaneKitDAVRequest::Failure OrvaneKitDAVRequest::forgetLastAttempt() {
  dumpResponse();
  _responseMessage.reset();
  for (const auto& reader : _acceptingReaders.set({})) reader->requestWillStartAfresh(*this);
  if (Failure failure = error()) return failure;

  if (_httpStatus.set(std::nullopt)) _headers.set(Dictionary());
  _httpStatusCode = 0;
  _contentLength = -1;
  _readLength = 0;
  _putLength = 0;
  return std::nullopt;
}

bool OrvaneKitDAVRequest::openStream() {
  return _readStream->open(OrvaneKitTQOperationRunLoopMode, [this](HTTPStream::Event event) {
    if (hasEnded()) return;
    switch (event) {
      case HTTPStream::Event::opened:
        return streamOpened();
      case HTTPStream::Event::bodySent:
        return bodyWasSent();
      case HTTPStream::Event::bytesAvailable:
        return readChunk();
      case HTTPStream::Event::error:
        return streamFailed();
      case HTTPStream::Event::end:
        if (_computeHeaders()) endBody();
    }
  });
}

void OrvaneKitDAVRequest::streamOpened() {
  markWithTag(kDAVMarkStreamOpened);
  if (requestLength() > 0 && !hasEnded()) markWithTag(kDAVMarkSendingBody);
}

void OrvaneKitDAVRequest::bodyWasSent() {
  _putLength = static_cast<std::int64_t>(_readStream->bytesSent());
  markWithTag(kDAVMarkSendingBody, false);
  notifyWithName(OrvaneKitDAVRequestPutDataNotification,
                 {{OrvaneKitDAVRequestPutLength, putLength()}, {OrvaneKitDAVRequestContentLength, requestLength()}});
}

bool OrvaneKitDAVRequest::_computeHeaders() {
  if (_responseMessage) return true;
  if (!_readStream->response()) {
    endOperationWithError(davError(kDAVErrorGeneral));
    return false;
  }

  _responseMessage = *_readStream->response();
  const int status = _responseMessage->statusCode;
  const Value headers = _responseMessage->headers.dictionary();
  _headers.set(headers);
  _httpStatus.set(_responseMessage->statusLine);
  _httpStatusCode = status;

  if (isRedirect(status) || isChallenge(status)) {
    if (isRedirect(status)) _redirected = true;
    if (Failure failure = _initHTTPRequest()) endOperationWithError(std::move(failure));
    return false;
  }

  _contentLength = announcedLength(_responseMessage->headers);
  Readers accepting;
  for (const auto& reader : _bodyReaders) {
    if (reader->requestAcceptResponseWithHTTPStatusCode(*this, status)) accepting.push_back(reader);
  }
  _acceptingReaders.set(std::move(accepting));
  if (!goesOn()) return false;

  markWithTag(kDAVMarkHeadersAccepted, false);
  notifyWithName(OrvaneKitDAVAcceptingHeadersNotification,
                 {{OrvaneKitDAVResponseHTTPStatus, status},
                  {OrvaneKitDAVResponseContentLength, responseContentLength()},
                  {OrvaneKitDAVResponseHeaders, headers}});
  return goesOn();
}

void OrvaneKitDAVRequest::readChunk() {
  if (!_computeHeaders()) return;
  const std::optional<Data> chunk = _readStream->read(static_cast<std::size_t>(_session->bufferSize()));
  const int size = static_cast<int>(chunk->size());
  if (size == 0) return;
  _session->correctBufferSizeWithSize(size);
  _readLength += size;

  for (const auto& reader : acceptingReaders()) {
    reader->requestReadResponseBody(*this, chunk);
    if (!goesOn()) return;
  }
  markWithTag(kDAVMarkReadingBody, false);
  notifyWithName(OrvaneKitDAVRequestReadDataNotification, {{OrvaneKitDAVResponseDataChunk, chunk},
                                                           {OrvaneKitDAVResponseReadLength, readLength()},
                                                           {OrvaneKitDAVResponseContentLength, responseContentLength()},
                                                           {OrvaneKitDAVResponseHeaders, _headers.get()}});
}

// A server may answer a request before it has all of the body, and close the connection. libcurl then stops sending
// and takes the exchange for done, but a success would stand for a body that the server never saw: a write, or
// properties or an index set from it.
bool OrvaneKitDAVRequest::answeredBeforeWholeBody() const {
  const bool isSuccess = isSuccessStatus(_httpStatusCode) || _httpStatusCode == kStatusNotModified;
  return isSuccess && requestLength() > 0 && putLength() < requestLength();
}

void OrvaneKitDAVRequest::endBody() {
  if (answeredBeforeWholeBody()) return attemptFailed(kBrokenConnection);
  _readStream.reset();
  for (const auto& reader : acceptingReaders()) reader->requestReadResponseBody(*this, std::nullopt);
  endOperationWithError(error());
}

void OrvaneKitDAVRequest::streamFailed() {
  // A server that challenges or refuses an upload may well hang up on the rest of it.
  if (_readStream->response() && !_computeHeaders()) return;

  const HTTPStreamError cause = _readStream->error();
  if (cause == HTTPStreamError{Domain::http, HTTPStreamError::kParseFailure} &&
      std::ranges::any_of(acceptingReaders(), &DAVResponseBodyReader::holdsWholeBody)) {
    return endBody();
  }
  attemptFailed(cause);
}

void OrvaneKitDAVRequest::attemptFailed(const HTTPStreamError& cause) {
  if (!goesOn()) return;

  if (mayPass(cause) && _attemptNum < kMaxAttempts) {
    ++_attemptNum;
    if (!_initHTTPRequest() || hasEnded()) return;
    logLine("Could not retry request.");
  }
  endOperationWithError(operationError(cause));
}

}  // namespace orvane
