// How a session builds the next attempt of a request from the reply to the last one.
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/Support/URLAdditions.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStream.h"
#include "platform/Log.h"
#include "platform/Origins.h"
#include "src/DAVRequest/AttemptStatuses.h"
#include "src/DAVRequest/Challenges.h"
#include "src/DAVRequest/DAVProxies.h"
#include "src/DAVRequest/RequestPieces.h"

namespace orvane {
namespace {

// A stale nonce says nothing against the credentials, so it has a counter of its own, under a number that is no status.
constexpr int kStaleNonceCounter = -1;
constexpr int kMaxStaleNonces = 3;

// One limit for all sessions of the process, and atomic because they may read it while another
// thread sets it.
constinit std::atomic<int> maxRedirections = 3;

// With the method header, the message goes out as a POST and the real method travels in
// `QVMethodHeader`. Code that needs the real method must therefore ask the request, not the
// message.
HTTPRequestMessage emptyMessage(const OrvaneKitDAVRequest& request, URL url) {
  if (!request.doIncludeMethodHeader()) return {.method = request.method(), .url = std::move(url)};
  return {.method = OrvaneKitDAVPostMethod, .url = std::move(url), .headers = {{QVMethodHeader, request.method()}}};
}

// Logs a line when `location` leads nowhere.
std::optional<URL> redirectTarget(const URL& base, const std::string& location, const OrvaneKitDAVRequest& request) {
  const bool isAbsolute = location.starts_with("http://") || location.starts_with("https://");
  std::optional<URL> target = isAbsolute ? OrvaneKitURLWithDirtyString(location) : base.resolve(location);
  // An empty location, which is also what a reply without the header gives, counts as no target,
  // whatever `resolve` makes of it.
  if (target && !location.empty()) return target;

  if (isAbsolute) {
    logLine(request.description(), ": can't get URL from redirection response (", withURLPasswordsMasked(location),
            ')');
  } else {
    logLine(request.description(), ": can't get URL from relative redirection response (",
            withURLPasswordsMasked(location), " relative to ", OrvaneKitURLWithoutPassword(base).text(), ')');
  }
  return std::nullopt;
}

}  // namespace

void OrvaneKitDAVSession::setMaxRedirection(int count) { maxRedirections = count; }

// The status of the last reply decides what the new attempt needs: a redirect changes the URL, a
// 401 calls for a fresh answer, and otherwise a remembered answer will do. `stream` is set only
// after all these steps have succeeded; an empty result means success.
OrvaneKitDAVSession::Failure OrvaneKitDAVSession::getNewRequestMessage(std::unique_ptr<HTTPStream>& stream,
                                                                       OrvaneKitDAVRequest& request) {
  const int status = request.lastStatus();
  // A later attempt starts from the URL that was last sent, so redirects already followed stay in
  // force.
  std::optional<URL> url = request.lastRequestMessage() ? request.lastRequestMessage()->url : request.url();
  if (!url) {
    logLine(request.description(), ": can't get URL from request object");
    return davError(kDAVErrorGeneral);
  }
  if (isRedirect(status)) {
    if (Failure failure = followRedirect(*url, request)) return failure;
  }

  HTTPRequestMessage message = emptyMessage(request, *url);
  message.headers.set(OrvaneKitDAVUserAgentHeader, userAgent());
  if (status != kStatusUnauthorized) {
    // The result may be ignored here: an attempt without an answer can go out, and a 401 to it
    // leads to `answerChallenge`.
    addRememberedAnswer(message);
  } else if (Failure failure = answerChallenge(message, request)) {
    return failure;
  }
  // The order decides who has the last word on a header: the answer to a challenge, then the
  // session's headers, then the request's own in `newStreamWithRequestMessage`.
  addSessionHeaders(message, request);

  std::optional<HTTPProxy> proxy = isBypassProxies() ? std::nullopt : proxyForURL(*url);
  if (proxy) {
    if (Failure failure = DAVProxies::shared().authorize(message, *proxy, request)) return failure;
  } else if (status == kStatusProxyAuthenticationRequired) {
    // A reply of 407 without a proxy to authorize for would only come again, so the request ends
    // here.
    return davError(kDAVErrorProxyAuthentication);
  }

  if (Failure failure = request.newStreamWithRequestMessage(stream, std::move(message))) return failure;
  stream->setProxy(std::move(proxy));
  return std::nullopt;
}

// `url` is the base for a relative location, and takes the target only on success.
OrvaneKitDAVSession::Failure OrvaneKitDAVSession::followRedirect(URL& url, OrvaneKitDAVRequest& request) const {
  const bool onlyReads = request.method() == OrvaneKitDAVGetMethod || request.method() == OrvaneKitDAVHeadMethod;
  // With the limit at 3, a count of 3 still goes on and a count of 4 is refused. Methods other
  // than GET and HEAD are refused whatever the count, so a change is not repeated at another
  // address.
  if (!isBuiltinRedirect() || request.attemptForHTTPCode(kStatusTemporaryRedirect) > maxRedirections || !onlyReads) {
    return davError(kDAVErrorRedirectRefused);
  }

  const std::string location = request.lastResponseMessage()->headers.get(OrvaneKitDAVLocationHeader).value_or("");
  const std::optional<URL> target = redirectTarget(url, location, request);
  if (!target) return davError(kDAVErrorGeneral);
  // A location may be a well-formed URL of another scheme, which this session cannot send to.
  if (!isHTTP(*target)) return davError(kDAVErrorRedirectRefused);
  url = *target;
  return std::nullopt;
}

OrvaneKitDAVSession::Failure OrvaneKitDAVSession::answerChallenge(HTTPRequestMessage& message,
                                                                  OrvaneKitDAVRequest& request) {
  // Another request may have answered since the last attempt went out.
  const bool wasAnswered = request.lastRequestMessage()->headers.contains(OrvaneKitDAVAuthorizationHeader);
  if (!wasAnswered && addRememberedAnswer(message)) return std::nullopt;

  const HTTPResponseMessage& refusal = *request.lastResponseMessage();
  // Nobody is asked for credentials that no answer could carry.
  if (!canBeAnswered(refusal)) return davError(kDAVErrorAuthentication);
  // A stale nonce is answered as attempt 0, which lets the session's own credentials be used
  // again. Once its counter reaches 3, the refusal is counted like any other 401, so a server that
  // calls every nonce stale cannot keep the request going.
  const bool isOnlyStale =
      wasAnswered && hasStaleNonce(refusal) && request.attemptForHTTPCode(kStaleNonceCounter) < kMaxStaleNonces;
  const int attempt = isOnlyStale ? 0 : request.attemptForHTTPCode(kStatusUnauthorized);
  const std::optional<Credentials> credentials = credentialsFor(message.url, refusal, attempt);
  if (!credentials) return davError(kDAVErrorAuthentication);

  auto challenge =
      std::make_shared<OrvaneKit_DAVTotalChallenge>(refusal, *credentials->username, *credentials->password);
  // The message gets its header first, because the store then takes over the challenge.
  challenge->addAuthHeaderToMessage(message);

  const auto store = authStore();
  // The lock is taken only now, so it is not held while the delegate is asked for credentials.
  const std::lock_guard lock(_sessionLock);
  store->sessionStoreAuthChallenge(*this, std::move(challenge), message.url);
  return std::nullopt;
}

// An answer has both values.
std::optional<OrvaneKitDAVSession::Credentials> OrvaneKitDAVSession::credentialsFor(const URL& url,
                                                                                    const HTTPResponseMessage& refusal,
                                                                                    int attempt) {
  // A living delegate has the final say: when it declines, or leaves a value empty, the session's
  // own credentials are not tried in its place.
  if (const auto delegate = _delegate.get().lock()) {
    std::string username;
    std::string password;
    const bool answered =
        delegate->sessionAuthenticateForURL(*this, url, refusal.headers.get("Realm"), attempt, username, password);
    if (!answered || username.empty() || password.empty()) return std::nullopt;
    return Credentials{std::move(username), std::move(password)};
  }

  Credentials own = _credentials.get();
  // The session's own credentials would be the same at each attempt, so they serve only attempt 0,
  // and only a trusted URL. The password may be empty here, but must be set.
  if (attempt > 0 || own.username.value_or("").empty() || !own.password || !trusts(url)) return std::nullopt;
  return own;
}

// Whether the message really has an answer now: an attempt without one would meet the same challenge for ever.
bool OrvaneKitDAVSession::addRememberedAnswer(HTTPRequestMessage& message) {
  const auto store = authStore();
  const std::lock_guard lock(_sessionLock);
  return store->sessionAddAuthHeaderToMessage(*this, message) &&
         message.headers.contains(OrvaneKitDAVAuthorizationHeader);
}

void OrvaneKitDAVSession::addSessionHeaders(HTTPRequestMessage& message, OrvaneKitDAVRequest& request) const {
  HTTPHeaders& headers = message.headers;
  // Basic credentials go out without waiting for a challenge, so after a redirect the new URL must
  // be a trusted one.
  if (_useBasicAuth() && (!request.requestRedirected() || trusts(message.url))) {
    if (const auto [username, password] = _credentials.get(); username && password) {
      headers.set(OrvaneKitDAVAuthorizationHeader, basicAuthorization(*username, *password));
    }
  }
  if (const auto clientID = _clientID()) headers.set(OrvaneKitDAVClientIdHeader, *clientID);
  headers.set(OrvaneKitDAVSourceIdHeader, OrvaneKit_sourceId());
  if (const auto trustGroup = _trustHeaderValue()) headers.set(OrvaneKitDAVTrustGroupHeader, *trustGroup);

  if (const auto defaultType = _contentType()) {
    // The request's own type wins over the session's default, and the choice is written back to
    // the request. Only PUT and the create method send it as a header here.
    const std::string type = request.contentType().value_or(*defaultType);
    request.setContentType(type);
    if (request.method() == OrvaneKitDAVPutMethod || request.method() == OrvaneKitDAVCreateMethod) {
      headers.set(OrvaneKitDAVContentTypeHeader, type);
    }
  }
}

}  // namespace orvane
