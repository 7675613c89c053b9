#include "src/DAVRequest/DAVProxies.h"

#include "async/CommonErrors.h"
#include "src/DAVRequest/AttemptStatuses.h"
#include "src/DAVRequest/Challenges.h"

namespace orvane {

DAVProxies& DAVProxies::shared() {
  static auto* const proxies = new DAVProxies;
  return *proxies;
}

std::optional<OrvaneKitTQError> DAVProxies::authorize(HTTPRequestMessage& message, const HTTPProxy& proxy,
                                                      OrvaneKitDAVRequest& request) {
  const auto remembered = rememberedChallenge(message.url, proxy);
  if (request.lastStatus() == kStatusProxyAuthenticationRequired) {
    const bool wasAnswered = request.lastRequestMessage()->headers.contains(OrvaneKitDAVProxyAuthorizationHeader);
    if (wasAnswered || !remembered) return answerAnew(message, proxy, request);
  }
  if (remembered) remembered->addAuthHeaderToMessage(message);
  return std::nullopt;
}

// An answer is forgotten as soon as the settings name another proxy, which must never see it.
std::shared_ptr<OrvaneKitDAVChallenge> DAVProxies::rememberedChallenge(const URL& url, const HTTPProxy& proxy) {
  return lastAnswerFor(url).with([&proxy](Answer& answer) {
    if (answer.host != proxy.host || answer.port != proxy.port) answer = {};
    return answer.challenge;
  });
}

std::optional<OrvaneKitTQError> DAVProxies::answerAnew(HTTPRequestMessage& message, const HTTPProxy& proxy,
                                                       OrvaneKitDAVRequest& request) {
  const int attempt = request.attemptForHTTPCode(kStatusProxyAuthenticationRequired);
  std::optional<std::string> username;
  std::optional<std::string> password;
  if (const auto delegate = _delegate.get().lock()) {
    if (!delegate->sessionProxyAuthenticateForScheme(*request.session(), message.url.scheme(), proxy.host, proxy.port,
                                                     attempt, username, password)) {
      return davError(kDAVErrorProxyAuthentication);
    }
    if (!username || !password) return davError(kDAVErrorGeneral);
  } else {
    if (!proxy.user || attempt > 0) return davError(kDAVErrorProxyAuthentication);
    username = proxy.user;
    password = proxy.password.value_or("");
  }

  const auto challenge = std::make_shared<OrvaneKit_DAVBasicChallenge>(basicAuthorization(*username, *password));
  challenge->addAuthHeaderToMessage(message);
  lastAnswerFor(message.url).set({proxy.host, proxy.port, challenge});
  return std::nullopt;
}

}  // namespace orvane
