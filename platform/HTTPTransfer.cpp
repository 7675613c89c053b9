/*
 * Carries one request through a libcurl easy handle and keeps the results for its owner to pick
 * up. Starting borrows a transport, sets the options and registers callbacks, through which
 * libcurl then fetches the request's body and hands over header lines and body bytes. A callback
 * that finds a failure notes it in `_error` and makes libcurl give up; the completion keeps that
 * error in preference to libcurl's result. Body bytes, a changed count of sent bytes and the
 * finish are announced through `_changed`, the arrival of a head is not. Stopping leaves the
 * results readable.
 */
#include "platform/HTTPTransfer.h"

#include <netdb.h>

#include <algorithm>
#include <system_error>

#include "platform/HTTPStatus.h"
#include "platform/HTTPSyntax.h"
#include "platform/SystemCall.h"
#include "platform/Text.h"

namespace orvane {
namespace {

using Domain = HTTPStreamError::Domain;

constexpr long kBufferSize = 256 << 10;
// Checked before a piece is appended, so the queue may exceed this by part of one write.
constexpr std::size_t kMostUnreadBytes = 1 << 20;

/// A body up to this length travels in one write with the head.
constexpr std::uint64_t kLongestShortBody = 32 << 10;

constexpr HTTPStreamError kBrokenReply = {Domain::http, HTTPStreamError::kParseFailure};
constexpr HTTPStreamError kBrokenConnection = {Domain::posix, ECONNRESET};

/// RFC 9112, 4 and 5. libcurl has checked the status line.
HTTPResponseMessage parseHead(std::string_view head) {
  const std::vector<std::string_view> lines = split(head, "\n");
  HTTPResponseMessage response = {.statusLine = std::string(trim(lines.front()))};
  // "HTTP/1.1 404 Not Found" leaves "404 Not Found", hence 404. A line without a blank is taken
  // whole, as `npos + 1` wraps to 0.
  const std::string_view afterVersion = lines.front().substr(lines.front().find(' ') + 1);
  response.statusCode = static_cast<int>(leadingInteger(afterVersion).value_or(0));
  for (const std::string_view line : std::span(lines).subspan(1)) {
    const std::size_t colon = line.find(':');
    // Only the first colon divides, so a value may contain more of them. A line without one is
    // skipped.
    if (colon != line.npos) response.headers.add(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return response;
}

/// Whether the head leaves the body's end in doubt: a "Content-Length" that frames the body, but is no length or is two
/// different ones (RFC 9112, 6.3). libcurl would go by the digits that such a value begins with, or by the last of two,
/// or read on until the connection closes.
bool hasUnreadableLength(const HTTPResponseMessage& head, bool isAnswerToHead) {
  const std::string* const lengths = head.headers.find("Content-Length");
  // In the excluded cases the length does not delimit a body, so even a malformed one is let
  // through.
  const bool isFramedByLength = !isAnswerToHead && head.statusCode != kStatusNoContent &&
                                head.statusCode != kStatusNotModified && !head.headers.contains("Transfer-Encoding");
  if (!lengths || !isFramedByLength) return false;
  // "5, 5" passes, as both values are 5. "5, 6" fails on the second value, and "5x" on the first,
  // which is no number.
  const std::vector<std::string_view> values = split(*lengths, ",");
  const std::optional<std::uint64_t> first = httpDecimal(trim(values.front(), kHTTPBlanks));
  return !first || std::ranges::any_of(
                       values, [&](std::string_view value) { return httpDecimal(trim(value, kHTTPBlanks)) != first; });
}

HTTPStreamError classify(CURLcode result, int lastErrno, bool replyHasBegun) {
  // The errno that libcurl saw last is preferred; `otherwise` serves when there is none. A failed
  // send with errno 0 becomes EPIPE.
  const auto posix = [lastErrno](int otherwise) {
    return HTTPStreamError{Domain::posix, lastErrno != 0 ? lastErrno : otherwise};
  };
  switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return {Domain::hostLookup, EAI_NONAME};
    case CURLE_COULDNT_CONNECT:
      return posix(ECONNREFUSED);
    case CURLE_SEND_ERROR:
      return posix(EPIPE);
    case CURLE_RECV_ERROR:
      return replyHasBegun ? kBrokenReply : posix(ECONNRESET);
    case CURLE_GOT_NOTHING:
      return kBrokenConnection;
    case CURLE_OPERATION_TIMEDOUT:
      return {Domain::posix, ETIMEDOUT};
    case CURLE_OUT_OF_MEMORY:
      return {Domain::posix, ENOMEM};
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:  // A reply without a status line.
      return kBrokenReply;
    case CURLE_SSL_CONNECT_ERROR:
      // A connection reset during the handshake counts as a connection failure, not as one of TLS.
      if (lastErrno == ECONNRESET) return posix(ECONNRESET);
      [[fallthrough]];
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return {Domain::statusCode, result};
    default:
      return {Domain::other, result};
  }
}

}  // namespace

// Throws nothing for a failed set-up: the exception becomes `_error` and the transfer finishes. It
// may also finish before this returns, since the transport serves libcurl at once.
void HTTPTransfer::start(const HTTPRequestMessage& request, const std::optional<HTTPProxy>& proxy, bool mayResend,
                         std::string_view mode) {
  try {
    _transport = HTTPTransport::borrow();
    _handle = _transport->takeHandle();
    _options.emplace(_handle, request, proxy);
    _isAnswerToHead = request.method == "HEAD";
    setUpSendings(mayResend);
    setUpRequestBody(request);
    setUpResponse();
    _transport->start(_handle, mode, [this](CURLcode result) {
      if (!_error) _error = conclude(result);
      finish();
    });
  } catch (...) {
    noteException();
    finish();
  }
}

void HTTPTransfer::stop() {
  // The handle goes back while its options and the transport still exist. Exchanging it for null
  // makes a second call harmless, such as the destructor's after an explicit stop.
  if (_handle) _transport->recycle(std::exchange(_handle, nullptr));
  _options.reset();
  _transport.reset();
}

Data HTTPTransfer::read(std::size_t limit) {
  Data bytes = _received.take(limit);
  // Resumes only once the queue is empty, so a partial read leaves the transfer paused. The flag
  // is exchanged last, to be cleared only when the transfer does resume. libcurl may deliver the
  // held-back bytes within this call.
  if (_handle && !_hasFinished && _received.empty() && std::exchange(_isPaused, false)) _transport->resume(_handle);
  return bytes;
}

// Fits a member function to libcurl's C signature, with the object as the data pointer. An
// exception must not pass through libcurl's C frames, so it is noted here and `failure` is
// returned, the value by which that kind of callback ends a transfer.
template <std::size_t (HTTPTransfer::*handler)(std::span<char>), std::size_t failure>
std::size_t HTTPTransfer::bytesCallback(char* bytes, std::size_t size, std::size_t count, void* transfer) {
  auto& self = *static_cast<HTTPTransfer*>(transfer);
  try {
    return (self.*handler)({bytes, size * count});
  } catch (...) {
    self.noteException();
    return failure;
  }
}

// libcurl calls this right before each sending of the request: the first, and the one that it makes on a fresh
// connection when a kept one turns out dead before any reply.
void HTTPTransfer::setUpSendings(bool mayResend) {
  _mayResend = mayResend;
  const curl_prereq_callback beginSending = [](void* transfer, char*, char*, int, int) {
    return static_cast<HTTPTransfer*>(transfer)->beginSending();
  };
  _options->set(CURLOPT_PREREQFUNCTION, beginSending);
  _options->set(CURLOPT_PREREQDATA, this);
}

void HTTPTransfer::setUpRequestBody(const HTTPRequestMessage& request) {
  if (request.method == "HEAD") return _options->set(CURLOPT_NOBODY, 1L);
  const bool announcesLength =
      request.method == "PUT" || request.method == "POST" || request.headers.contains("Content-Length");
  // An empty PUT or POST goes on, so that its length of 0 is announced; a GET without a body or
  // that header stops here.
  if (_body.length == 0 && !announcesLength) return;

  const curl_xferinfo_callback progress = [](void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    static_cast<HTTPTransfer*>(transfer)->noteBytesSent(sent);
    return 0;
  };
  _options->set(CURLOPT_XFERINFOFUNCTION, progress);
  _options->set(CURLOPT_XFERINFODATA, this);
  _options->set(CURLOPT_NOPROGRESS, 0L);

  if (_body.length <= kLongestShortBody) {
    // Reads the whole body now; a source that runs dry throws, which ends the loop. libcurl keeps
    // only a pointer to this buffer, so it must stay unchanged until the handle is given back.
    _shortBody.resize(_body.length);
    while (_bodyPosition < _body.length) supplyBody(std::span(_shortBody).subspan(_bodyPosition));
    // Given explicitly, because libcurl would otherwise measure the text up to its first zero
    // byte.
    _options->set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.length));
    return _options->set(CURLOPT_POSTFIELDS, _shortBody.c_str());
  }

  // Moves nothing itself: `beginSending` resets the position. Any other offset is refused.
  const curl_seek_callback allowRewind = [](void*, curl_off_t position, int) {
    return position == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
  };
  _options->set(CURLOPT_SEEKFUNCTION, allowRewind);
  _options->set(CURLOPT_UPLOAD, 1L);
  _options->set(CURLOPT_UPLOAD_BUFFERSIZE, kBufferSize);
  _options->set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(_body.length));
  _options->set(CURLOPT_READFUNCTION, bytesCallback<&HTTPTransfer::supplyBody, CURL_READFUNC_ABORT>);
  _options->set(CURLOPT_READDATA, this);
}

void HTTPTransfer::setUpResponse() {
  _options->set(CURLOPT_BUFFERSIZE, kBufferSize);
  _options->set(CURLOPT_HEADERFUNCTION, bytesCallback<&HTTPTransfer::receiveHeaderLine, CURL_WRITEFUNC_ERROR>);
  _options->set(CURLOPT_HEADERDATA, this);
  _options->set(CURLOPT_WRITEFUNCTION, bytesCallback<&HTTPTransfer::receiveBody, CURL_WRITEFUNC_ERROR>);
  _options->set(CURLOPT_WRITEDATA, this);
}

int HTTPTransfer::beginSending() {
  // The first call finds the flag unset and proceeds. A second finds it set and, without leave to
  // resend, aborts with its own error in place of libcurl's.
  if (std::exchange(_hasBeenSent, true) && !_mayResend) {
    _error = kBrokenConnection;
    return CURL_PREREQFUNC_ABORT;
  }
  // A streamed body starts again with every sending: libcurl asks to rewind it only when some of it did get out.
  _bodyPosition = 0;
  return CURL_PREREQFUNC_OK;
}

std::size_t HTTPTransfer::supplyBody(std::span<char> buffer) {
  // Keeps to the announced length: with 40000 bytes in all, 32768 of them supplied and room for
  // 65536, it asks for 7232.
  const std::size_t wanted = std::min<std::uint64_t>(buffer.size(), _body.length - _bodyPosition);
  if (wanted == 0) return 0;
  const std::size_t count = _body.read(_bodyPosition, buffer.first(wanted));
  // Returning 0 here would tell libcurl that the body is complete, although bytes are still owed.
  if (count == 0) throwSystemError("request body", EIO);
  _bodyPosition += count;
  return count;
}

std::size_t HTTPTransfer::receiveHeaderLine(std::span<char> bytes) {
  if (_response) return bytes.size();  // A trailer.
  const std::string_view line(bytes.data(), bytes.size());
  if (line.starts_with('\r') || line.starts_with('\n')) {
    endHead();
  } else {
    // RFC 9112, 5.2: a line that starts with a blank continues the one before.
    if (!_head.empty()) _head += line.find_first_of(kHTTPBlanks) == 0 ? ' ' : '\n';
    // The separator is already in place, so "X-A: 1" followed by the line " 2" is kept as "X-A: 1
    // 2".
    _head += trim(line);
  }
  return _error ? CURL_WRITEFUNC_ERROR : bytes.size();
}

void HTTPTransfer::endHead() {
  // Empties `_head` for the next one, since a CONNECT reply or an interim response can come before
  // the final head.
  HTTPResponseMessage head = parseHead(std::exchange(_head, {}));
  // libcurl keeps the status of a CONNECT reply apart, so this code is still 0 then. Heads that
  // match neither branch below, such as a 200 to CONNECT or a 103, are dropped.
  const bool answersConnect = info(CURLINFO_RESPONSE_CODE) == 0;
  if (answersConnect && head.statusCode >= 300) {
    _tunnelRefusal = std::move(head);
  } else if (!answersConnect && head.statusCode >= 200) {
    // Such a response is dropped, and its connection with it.
    if (hasUnreadableLength(head, _isAnswerToHead))
      _error = kBrokenReply;
    else
      _response = std::move(head);
  }
}

std::size_t HTTPTransfer::receiveBody(std::span<char> bytes) {
  if (!_response) {
    _error = kBrokenReply;
    return CURL_WRITEFUNC_ERROR;
  }
  // libcurl keeps the refused bytes and offers them again after the resume, so they must not be
  // appended here as well.
  if (_received.size() >= kMostUnreadBytes) {
    _isPaused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  _received.append({bytes.data(), bytes.size()});
  _changed();
  return bytes.size();
}

void HTTPTransfer::noteBytesSent(std::uint64_t count) {
  count = std::min(count, _body.length);
  // libcurl reports progress also when nothing has moved; only a different count is announced.
  if (std::exchange(_bytesSent, count) != count) _changed();
}

void HTTPTransfer::noteException() {
  try {
    // Rethrows the exception being handled, so this may be called only from within a catch block.
    throw;
  } catch (const std::system_error& error) {
    _error = {Domain::posix, error.code().value()};
  } catch (const std::bad_alloc&) {
    _error = {Domain::posix, ENOMEM};
  } catch (...) {
    _error = {Domain::other, CURLE_ABORTED_BY_CALLBACK};
  }
}

std::optional<HTTPStreamError> HTTPTransfer::conclude(CURLcode result) {
  // Looked at before the result, which would not tell a refused tunnel from other failures.
  if (_tunnelRefusal) {
    // Only the proxy's own challenge is passed on. Anything else would be taken for the word of the origin.
    if (_tunnelRefusal->statusCode != kStatusProxyAuthenticationRequired) return {{Domain::posix, ECONNREFUSED}};
    _response = std::move(_tunnelRefusal);
    return std::nullopt;
  }
  // Success without an accepted final head is still a failure.
  if (result == CURLE_OK) return _response ? std::nullopt : std::optional(kBrokenReply);
  return classify(result, static_cast<int>(info(CURLINFO_OS_ERRNO)), info(CURLINFO_RESPONSE_CODE) != 0);
}

void HTTPTransfer::finish() {
  // Set before the announcement, and after any error has been noted, so the owner sees both
  // together.
  _hasFinished = true;
  _changed();
}

long HTTPTransfer::info(CURLINFO item) const {
  // Stays 0 when libcurl has no value. The item must be one that libcurl returns as a `long`.
  long value = 0;
  curl_easy_getinfo(_handle, item, &value);
  return value;
}

}  // namespace orvane
