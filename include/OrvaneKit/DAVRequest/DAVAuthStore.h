// How a session remembers the challenges that it has answered, so that later requests need no second attempt.
#pragma once

#include <memory>

#include <OrvaneKit/platform/HTTPMessage.h>

namespace orvane {

class OrvaneKitDAVSession;

/// An answered challenge, which can answer again for other messages. This one adds nothing.
class ORVANE_EXPORT OrvaneKitDAVChallenge {
 public:
  virtual ~OrvaneKitDAVChallenge() = default;

  virtual void addAuthHeaderToMessage(HTTPRequestMessage& /*message*/) {}
};

/// A session's memory of answered challenges. It is called with the session's lock held, so it may read the session's
/// settings but must neither launch requests nor ask the session about its credentials.
class ORVANE_EXPORT DAVAuthStore {
 public:
  virtual ~DAVAuthStore() = default;

  virtual void clearAuthChallengeForSession(OrvaneKitDAVSession& session) = 0;
  virtual void sessionStoreAuthChallenge(OrvaneKitDAVSession& session, std::shared_ptr<OrvaneKitDAVChallenge> challenge,
                                         const URL& url) = 0;

  /// Has the challenge that is remembered for the message's URL answer. False when there is none.
  virtual bool sessionAddAuthHeaderToMessage(OrvaneKitDAVSession& session, HTTPRequestMessage& message) = 0;

  virtual bool hasCredentialsForSession(const OrvaneKitDAVSession& session) const = 0;
};

}  // namespace orvane
