#pragma once

#include <memory>
#include <optional>
#include <string>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

#include "platform/ProxySettings.h"

namespace orvane {

/// What all sessions share about proxies: how each was last answered, and whom to ask for a new answer.
class DAVProxies {
 public:
  static DAVProxies& shared();

  void setDelegate(std::weak_ptr<DAVProxiesDelegate> delegate) { _delegate.set(std::move(delegate)); }

  /// Gives the next `message` of `request` what `proxy` wants to see, or answers why a 407 cannot be met.
  std::optional<OrvaneKitTQError> authorize(HTTPRequestMessage& message, const HTTPProxy& proxy,
                                            OrvaneKitDAVRequest& request);

 private:
  struct Answer {
    std::string host;
    int port = 0;
    std::shared_ptr<OrvaneKitDAVChallenge> challenge;
  };

  Guarded<Answer>& lastAnswerFor(const URL& url) { return url.scheme() == "https" ? _httpsAnswer : _httpAnswer; }
  std::shared_ptr<OrvaneKitDAVChallenge> rememberedChallenge(const URL& url, const HTTPProxy& proxy);
  std::optional<OrvaneKitTQError> answerAnew(HTTPRequestMessage& message, const HTTPProxy& proxy,
                                             OrvaneKitDAVRequest& request);

  Guarded<std::weak_ptr<DAVProxiesDelegate>> _delegate;
  Guarded<Answer> _httpAnswer;
  Guarded<Answer> _httpsAnswer;
};

}  // namespace orvane
