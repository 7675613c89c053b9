#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/DAVRequest/DAVResponseBodyReader.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/platform/Encoding.h>

namespace orvane {

struct DAVBodyFile;
struct HTTPStreamError;

/// A request URI whose percent escapes are in place, and which is sent as it stands.
struct EscapedURI {
  std::string text;
};

/// What one HTTP status means to a class of requests: `kDAVSuccess`, or a code of `OrvaneKitDAVErrorDomain`.
struct DAVStatusRule {
  int status;
  int code;
};

inline constexpr int kDAVSuccess = 0;

/// One HTTP or WebDAV exchange with the endpoint of a session. It makes as many attempts as redirects and challenges
/// need, and up to three when connections fail. A status is no error here: subclasses judge it in `finalizeOperation`.
/// But a request with a body, such as a PUT, POST or QVCREATE, that a server answers with a success before all of its
/// body has gone out, and then stops taking, fails like a connection that broke, in `OrvaneKitTQPOSIXErrorDomain` with
/// ECONNRESET.
///
///     auto request = std::make_shared<OrvaneKitDAVRequest>(session, "OPTIONS", "/Documents/");
///     request->dispatch();
///     if (!request->error()) std::cout << request->responseHeader("Allow").value_or("") << '\n';
///
/// Add the readers before the launch. Any thread may call the other accessors at any time.
class ORVANE_EXPORT OrvaneKitDAVRequest : public OrvaneKitTQOperation {
 public:
  using Readers = std::vector<std::shared_ptr<DAVResponseBodyReader>>;

  /// `path` is quoted. Both throw `InvalidArgumentException` for a null session.
  OrvaneKitDAVRequest(std::shared_ptr<OrvaneKitDAVSession> session, std::string method, std::string_view path);
  OrvaneKitDAVRequest(std::shared_ptr<OrvaneKitDAVSession> session, std::string method, EscapedURI uri);

  /// Goes to `url` as it is written, in a session of its own. Throws `InvalidArgumentException` when it makes none.
  OrvaneKitDAVRequest(const URL& url, std::string method);

  ~OrvaneKitDAVRequest() override;

  /// The same, but a null pointer in place of the exception.
  static std::shared_ptr<OrvaneKitDAVRequest> requestWithSession(std::shared_ptr<OrvaneKitDAVSession> session,
                                                                 std::string method, std::string_view path);
  static std::shared_ptr<OrvaneKitDAVRequest> requestWithURL(const URL& url, std::string method);

  // Where it goes.

  const std::shared_ptr<OrvaneKitDAVSession>& session() const { return _session; }
  const std::string& method() const { return _method; }

  /// The escaped path, with "?" and the query string when there is one.
  std::string uri() const;
  std::optional<URL> url() const { return _session->URLToURI(uri()); }

  std::optional<std::string> queryString() const { return _queryString.get(); }
  void setQueryString(std::optional<std::string> query) { _queryString.set(std::move(query)); }

  /// Whether the request travels as a POST that names its method in `QVMethodHeader`.
  bool doIncludeMethodHeader() const { return _includeMethodHeader; }
  void setDoIncludeMethodHeader(bool include) { _includeMethodHeader = include; }

  /// The session's credentials.
  std::optional<std::string> username() const { return _session->username(); }
  std::optional<std::string> password() const { return _session->password(); }
  void setUsername(std::optional<std::string> username, std::optional<std::string> password) {
    _session->setUsername(std::move(username), std::move(password));
  }

  // What it sends.

  /// Adds a header, or replaces the one of that name in any case. A CR, LF or NUL in either text ends the request
  /// with `kDAVErrorGeneral`, and nothing is sent.
  void setHeader(std::string name, std::string value);
  Dictionary requestHeaders() const { return _requestHeaders.get(); }

  /// Set the "If" header (RFC 4918, 10.4). A missing token gives an empty list in it; no tokens set nothing.
  void grantRequestWithLockToken(std::string_view token);
  void grantRequestWithLockTokens(const std::vector<std::optional<std::string>>& tokens);

  /// Sent with a PUT or QVCREATE, and only when the session has a default content type, which it overrides.
  std::optional<std::string> contentType() const { return _contentType.get(); }
  void setContentType(std::optional<std::string> type) { _contentType.set(std::move(type)); }

  /// A `QVFileData` is read from its file while it is sent; when that has changed its size, the request fails.
  std::optional<Data> requestBodyData() const { return _requestBodyData.get(); }
  void setRequestBodyWithData(std::optional<Data> data) { _requestBodyData.set(std::move(data)); }

  /// Throws `InvalidArgumentException` for a text that the encoding cannot hold.
  void setRequestBodyWithString(std::string_view text, Encoding encoding = Encoding::utf8);

  /// How much of the body is sent; a negative length stands for all of it. -1 after an attempt without a body.
  std::int64_t requestLength() const { return _requestLength; }
  void setRequestLength(std::int64_t length) { _requestLength = _wantedLength = length; }

  /// Keeps the bodies of the request and of its reply out of the debug log.
  void setCarriesSecrets(bool carriesSecrets) { _carriesSecrets = carriesSecrets; }

  // What it receives. All of this tells of the latest attempt.

  void addResponseBodyReader(std::shared_ptr<DAVResponseBodyReader> reader);
  Readers acceptingReaders() const { return _acceptingReaders.get(); }

  /// 0 until the attempt has a reply.
  int httpStatusCode() const { return _httpStatusCode; }

  /// The status line.
  std::optional<std::string> httpStatus() const { return _httpStatus.get(); }
  Dictionary responseHeaders() const;

  /// The reply's header of that name, in any case.
  std::optional<std::string> responseHeader(std::string_view name) const;
  bool requestRedirected() const { return _redirected; }

  /// -2 before the first attempt, and -1 unless the reply has announced a length.
  std::int64_t responseContentLength() const { return _contentLength; }

  /// The bytes read of the reply's body and sent of the request's; -1 before the first attempt.
  std::int64_t readLength() const { return _readLength; }
  std::int64_t putLength() const { return _putLength; }

  /// The reply's body, from the subclasses that keep it.
  virtual std::optional<Data> data() { return _responseData(); }

  /// In place of `dispatch`: lets `DAVTestServer::sharedServer` answer, and ends the request. A method that the server
  /// does not know ends it with `kDAVErrorGeneral`.
  void _issueRequestUsingMockServer();

  /// The body of a reply that the in-memory server gave.
  std::optional<Data> _responseData() const { return _simulatedBody.get(); }
  void _setResponseData(std::optional<Data> data) { _simulatedBody.set(std::move(data)); }

  // The request as an operation.

  /// Runs the request to its end on the calling thread. Does nothing once it has ended.
  void dispatch() override;
  void endOperationWithError(std::optional<OrvaneKitTQError> error) override;
  bool isRunLoopBased() const override { return true; }
  std::int64_t operationProgress() const override { return readLength(); }
  std::int64_t operationTotal() const override { return responseContentLength(); }
  std::string description() const override;

 protected:
  /// For a request that is never sent: it replaces `dispatch`, runs others as its children, and ends itself.
  explicit OrvaneKitDAVRequest(std::shared_ptr<OrvaneKitDAVSession> session);

  /// Runs before the first attempt. An error that it sets ends the request.
  virtual void initBeforeDispatch() {}

  /// Sets the error that `rules` give for the reply's status, and `fallback` for a status that they do not name.
  /// Answers whether the request is still without an error.
  ///
  ///     mapStatus({{201, kDAVSuccess}, {403, kDAVErrorForbidden}}, kDAVErrorUnexpectedStatus);
  bool mapStatus(std::span<const DAVStatusRule> rules, int fallback = kDAVSuccess);
  bool mapStatus(std::initializer_list<DAVStatusRule> rules, int fallback = kDAVSuccess) {
    return mapStatus(std::span(rules.begin(), rules.size()), fallback);
  }

  /// Sets an error in `OrvaneKitDAVErrorDomain`.
  void setDAVError(int code) { setError(OrvaneKitTQError(OrvaneKitDAVErrorDomain, code)); }

  /// For `data`: what a reader has kept, or else what the in-memory server gave, which no reader sees.
  std::optional<Data> keptOrSimulated(std::optional<Data> kept) const { return kept ? kept : _responseData(); }

  /// For taking over the status of a child.
  void setHttpStatusCode(int status) { _httpStatusCode = status; }

 private:
  friend class DAVProxies;
  friend class OrvaneKitDAVSession;

  using Failure = std::optional<OrvaneKitTQError>;

  // What the session builds an attempt from.
  const std::optional<HTTPRequestMessage>& lastRequestMessage() const { return _requestMessage; }
  const std::optional<HTTPResponseMessage>& lastResponseMessage() const { return _responseMessage; }
  int lastStatus() const { return _responseMessage ? _responseMessage->statusCode : 0; }

  /// How often it has been called for `status` before.
  int attemptForHTTPCode(int status) { return _attemptDictionary[status]++; }

  /// Adds the request's own headers and body to `message`, and makes an unopened stream of it.
  Failure newStreamWithRequestMessage(std::unique_ptr<HTTPStream>& stream, HTTPRequestMessage message);

  Failure _initHTTPRequest();
  Failure forgetLastAttempt();
  bool openStream();
  void streamOpened();
  void bodyWasSent();
  void readChunk();
  void streamFailed();
  void attemptFailed(const HTTPStreamError& cause);
  bool answeredBeforeWholeBody() const;
  void endBody();
  void closeStream();

  /// Takes the reply's head, once. These two answer whether the attempt goes on.
  bool _computeHeaders();
  bool goesOn();

  void _simulateStreamReadWithData(const std::optional<Data>& chunk);
  void _simulateStreamEventEnd();

  void dumpRequest() const;
  void dumpResponse() const;

  const std::shared_ptr<OrvaneKitDAVSession> _session;
  const std::string _method;
  const std::string _uri;
  Guarded<std::optional<std::string>> _queryString;
  Guarded<std::optional<std::string>> _contentType;
  Guarded<Dictionary> _requestHeaders;
  Guarded<std::optional<Data>> _requestBodyData;
  std::atomic<std::int64_t> _wantedLength = -1;
  std::atomic<std::int64_t> _requestLength = -2;
  std::atomic<bool> _includeMethodHeader = false;
  std::atomic<bool> _carriesSecrets = false;
  Readers _bodyReaders;

  Guarded<Readers> _acceptingReaders;
  Guarded<std::optional<std::string>> _httpStatus;
  Guarded<Value> _headers;  // A dictionary, which the notifications share.
  Guarded<std::optional<Data>> _simulatedBody;
  std::atomic<int> _httpStatusCode = 0;
  std::atomic<std::int64_t> _contentLength = -2;
  std::atomic<std::int64_t> _readLength = -1;
  std::atomic<std::int64_t> _putLength = -1;
  std::atomic<bool> _redirected = false;

  Guarded<Thread> _dispatchingThread;  // The only thread that touches what follows.
  std::unique_ptr<HTTPStream> _readStream;
  std::weak_ptr<DAVBodyFile> _bodyFile;  // Owned by the stream.
  std::optional<HTTPRequestMessage> _requestMessage;
  std::optional<HTTPResponseMessage> _responseMessage;
  std::map<int, int> _attemptDictionary;
  int _attemptNum = 1;
};

}  // namespace orvane
