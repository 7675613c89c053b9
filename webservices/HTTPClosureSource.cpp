#include "webservices/HTTPClosureSource.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/HTTPStatus.h"
#include "platform/HTTPSyntax.h"
#include "platform/Text.h"
#include "webservices/Debug.h"
#include "webservices/HTTPMessages.h"
#include "webservices/TransactionLog.h"
#include "webservices/WSProtocolHandler.h"
#include "webservices/WebServiceMethodInvocation.h"

namespace orvane {
namespace {

using Event = HTTPStream::Event;

std::string_view nameOf(Event event) {
  constexpr std::string_view kNames[] = {"kZRStreamEventOpenCompleted", "kZRStreamEventCanAcceptBytes",
                                         "kZRStreamEventHasBytesAvailable", "kZRStreamEventErrorOccurred",
                                         "kZRStreamEventEndEncountered"};
  const auto index = static_cast<std::size_t>(event);
  return index < std::size(kNames) ? kNames[index] : "? unknown ZRStreamEventType ?";
}

/// Whether the body that `response` began is, or says that it will be, larger than any document that is read.
bool isTooLarge(const HTTPResponseMessage* response, std::size_t received) {
  if (received > kLargestDocument) return true;
  const std::string* announced = response ? response->headers.find("Content-Length") : nullptr;
  const std::optional<std::uint64_t> length = announced ? httpDecimal(trim(*announced, kHTTPBlanks)) : std::nullopt;
  return length && *length > kLargestDocument;
}

}  // namespace

void QV_HTTPQV_ClosureSource::perform() {
  if (hasFinished()) return _invocation.doCallback(repeatedCallFault());
  traceLine("QV_HTTPQV_ClosureSource::perform state ", static_cast<int>(_state), " (", stateName(), ')');
  advance();
  traceLine("QV_HTTPQV_ClosureSource::perform new state state ", static_cast<int>(_state), " (", stateName(), ')');
}

void QV_HTTPQV_ClosureSource::advance() {
  switch (_state) {
    case State::uninit:
      if (const ErrorText error = initConnection()) finishWithFault(*error);
      return;
    case State::waitForOpen:
      traceLine("We should not be ever in this state...  We care about bytes being available only.");
      return finishWithFault("Timed Out Waiting For Open", kTimedOut);
    case State::readIntoBuffer:
      _buffer += _stream->read().view();
      if (isTooLarge(_stream->response(), _buffer.size())) finishWithFault("The reply is too large", kUnreadableReply);
      return;
    case State::streamEndEncountered:
      if (_streamError) return finishWithFault(FaultCause{static_cast<int>(_streamError->domain), _streamError->code});
      if (!followRedirect()) processBuffer();
      return;
    case State::timedOut:
      return finishWithFault("Timed Out", kTimedOut);
  }
  traceLine("Unknown state: ", static_cast<int>(_state));
  finishWithFault("Uknown State");
}

void QV_HTTPQV_ClosureSource::enter(State state) {
  _state = state;
  signal();
}

std::string_view QV_HTTPQV_ClosureSource::stateName() const {
  constexpr std::string_view kNames[] = {"uninit", "waitforopen", "readintobuffer", "streamendencountered", "timedout"};
  return kNames[static_cast<int>(_state)];
}

void QV_HTTPQV_ClosureSource::finish() {
  disconnect();
  QV_ClosureSource::finish();
}

ErrorText QV_HTTPQV_ClosureSource::initConnection() {
  if (!_endpoint || _endpoint->host().empty()) return "Missing host in URL";
  std::optional<std::string> contentType;
  std::optional<Data> document = _invocation.constructMessage(contentType);
  if (!document) return "Can't serialize request";
  auto request = makeRequestMessage(_invocation, *_endpoint, std::move(*document), contentType);
  if (!request) return "Can't create HTTP message request";

  if (const Value proxy = _invocation.getProperty(QV_kWSHTTPProxy); !proxy.isNone()) {
    const std::optional<URL> url = QV_AutoURL(proxy).getURL();
    if (!url || url->host().empty()) return "Can't create read stream from http message";
    _proxy = HTTPProxy{.host = std::string(url->host())};
    if (url->port()) _proxy->port = *url->port();
  }

  _mode = RunLoop::current().currentMode();
  return openStream(std::move(*request));
}

ErrorText QV_HTTPQV_ClosureSource::openStream(HTTPRequestMessage request) try {
  _buffer.clear();
  _stream = std::make_unique<HTTPStream>(std::move(request));
  _stream->setProxy(_proxy);
  if (!_stream->open(_mode, keepingOwner([this](Event event) { readStreamCallback(event); }))) {
    return "Can't issue read stream open";
  }
  if (_state == State::uninit) startTimer();
  _state = State::waitForOpen;
  return std::nullopt;
} catch (const std::system_error&) {
  return "Can't set read stream client";
}

void QV_HTTPQV_ClosureSource::startTimer() {
  constexpr double kLongest = std::numeric_limits<std::int32_t>::max();
  const double seconds = QV_AutoScalar(_invocation.getProperty(QV_kWSMethodInvocationTimeoutValue)).toDouble();
  if (!(seconds >= 1)) return;
  _timer = std::make_shared<RunLoopTimer>(keepingOwner([this] { timedOut(); }));
  _timer->fireAfter(std::chrono::seconds(static_cast<std::int64_t>(std::min(seconds, kLongest))));
  RunLoop::current().add(_timer, _mode);
}

void QV_HTTPQV_ClosureSource::disconnect() {
  if (_timer) std::exchange(_timer, nullptr)->removeFromRunLoops();
  _stream.reset();
  _buffer = std::string();
}

void QV_HTTPQV_ClosureSource::readStreamCallback(Event event) {
  traceLine("QV_HTTPQV_ClosureSource::readStreamCallback type ", static_cast<int>(event), " (", nameOf(event),
            "), state ", stateName(), '\n');
  if (hasFinished()) return traceLine("We shouldn't be serviging any more callback signals");
  switch (event) {
    case Event::opened:
    case Event::bodySent:
      return;
    case Event::bytesAvailable:
      // The event repeats until the bytes are taken, so they cannot wait for a source that may be unscheduled.
      _state = State::readIntoBuffer;
      return perform();
    case Event::error:
      _streamError = _stream->error();
      return enter(State::streamEndEncountered);
    case Event::end:
      return enter(State::streamEndEncountered);
  }
  finishWithFault("Unlikely state for a read stream");
}

void QV_HTTPQV_ClosureSource::timedOut() {
  traceLine("closure timed out: current state is ", static_cast<int>(_state));
  // A reply that has arrived in full is still read, but no redirect is followed from now on.
  _redirects = kMostRedirectsFollowed;
  if (_state == State::streamEndEncountered) return;
  _stream->close();
  enter(State::timedOut);
}

bool QV_HTTPQV_ClosureSource::followRedirect() {
  const Value follows = _invocation.getProperty(QV_kWSHTTPFollowsRedirects);
  if ((!follows.isNone() && follows != Value(true)) || _redirects == kMostRedirectsFollowed || !_stream->response()) {
    return false;
  }
  auto request = redirectedRequest(_stream->request(), *_stream->response());
  if (!request) return false;
  ++_redirects;
  if (const ErrorText error = openStream(std::move(*request))) finishWithFault(*error);
  return true;
}

void QV_HTTPQV_ClosureSource::processBuffer() {
  const HTTPResponseMessage* response = _stream->response();
  const Encoding encoding = response ? QV_getResponseCharset(*response) : Encoding::utf8;
  if (response) {
    readResponse(*response, encoding);
  } else {
    _result->becomeFault("Could not read any data");
  }

  const Exchange exchange{_stream->request(), response, _buffer, encoding};
  captureExchange(exchange, _invocation, *_result);
  if (QV_gWSDebug) logExchange(exchange, _invocation, *_result);
  finish();
}

void QV_HTTPQV_ClosureSource::readResponse(const HTTPResponseMessage& response, Encoding encoding) {
  _result->addValueToResult(QV_kWSHTTPResponseMessage, std::make_shared<HTTPResponseMessage>(response));
  const ContentFlags content = QV_checkForXMLContent(response);
  const bool isReadable = content.isXML || content.isText;
  const bool isSuccess = isSuccessStatus(response.statusCode);
  // Both protocols may send a fault document with a 500. With any other document that is still a failure.

  if (!isSuccess && !(response.statusCode == kStatusInternalServerError && isReadable)) {
    _result->becomeFault(response.statusLine, kUnreadableReply);
  } else if (!isReadable) {
    _result->becomeFault("The server did not return a 'text/xml' response.", kUnreadableReply);
  } else if (const XMLTree tree = parseReplyDocument(*_result, _buffer, content.isXML, encoding)) {
    _invocation.parseReply(*_result, *tree);
    if (!isSuccess && !QV_WSMethodResultIsFault(_result->dictionary())) {
      _result->becomeFault(response.statusLine, kUnreadableReply);
    }
  }
}

}  // namespace orvane
