#include "src/DAVRequest/Challenges.h"

#include <OrvaneKit/DAVRequest/DAVConstants.h>

namespace orvane {

void OrvaneKit_DAVTotalChallenge::addAuthHeaderToMessage(HTTPRequestMessage& message) {
  if (_authentication) _authentication->authorize(message);
}

void OrvaneKit_DAVBasicChallenge::addAuthHeaderToMessage(HTTPRequestMessage& message) {
  message.headers.set(OrvaneKitDAVProxyAuthorizationHeader, _authString);
}

void OrvaneKit_DAVNaiveAuthStore::clearAuthChallengeForSession(OrvaneKitDAVSession&) {
  _baseURL.reset();
  _authChallenge.reset();
}

void OrvaneKit_DAVNaiveAuthStore::sessionStoreAuthChallenge(OrvaneKitDAVSession&,
                                                            std::shared_ptr<OrvaneKitDAVChallenge> challenge,
                                                            const URL& url) {
  _baseURL = url;
  _authChallenge = std::move(challenge);
}

bool OrvaneKit_DAVNaiveAuthStore::sessionAddAuthHeaderToMessage(OrvaneKitDAVSession&, HTTPRequestMessage& message) {
  const URL& url = message.url;
  const bool applies = _authChallenge && url.host() == _baseURL->host() && url.scheme() == _baseURL->scheme() &&
                       url.port() == _baseURL->port();
  if (applies) _authChallenge->addAuthHeaderToMessage(message);
  return applies;
}

}  // namespace orvane
