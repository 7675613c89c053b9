// The answers that are remembered, and a session's own memory for them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <OrvaneKit/DAVRequest/DAVAuthStore.h>

#include "platform/HTTPAuthentication.h"

namespace orvane {

/// The answer to a server's 401. It adds nothing when that offered no scheme that can be answered.
class OrvaneKit_DAVTotalChallenge final : public OrvaneKitDAVChallenge {
 public:
  OrvaneKit_DAVTotalChallenge(const HTTPResponseMessage& refusal, std::string_view username, std::string_view password)
      : _authentication(HTTPAuthentication::answering(refusal, username, password)) {}

  void addAuthHeaderToMessage(HTTPRequestMessage& message) override;

 private:
  const std::shared_ptr<HTTPAuthentication> _authentication;
};

/// The answer to a proxy's 407: a whole "Proxy-Authorization" value.
class OrvaneKit_DAVBasicChallenge final : public OrvaneKitDAVChallenge {
 public:
  explicit OrvaneKit_DAVBasicChallenge(std::string authString) : _authString(std::move(authString)) {}

  void addAuthHeaderToMessage(HTTPRequestMessage& message) override;

 private:
  const std::string _authString;
};

/// Remembers one challenge, for one scheme, host and port.
class OrvaneKit_DAVNaiveAuthStore final : public DAVAuthStore {
 public:
  void clearAuthChallengeForSession(OrvaneKitDAVSession& session) override;
  void sessionStoreAuthChallenge(OrvaneKitDAVSession& session, std::shared_ptr<OrvaneKitDAVChallenge> challenge,
                                 const URL& url) override;
  bool sessionAddAuthHeaderToMessage(OrvaneKitDAVSession& session, HTTPRequestMessage& message) override;
  bool hasCredentialsForSession(const OrvaneKitDAVSession&) const override { return _baseURL.has_value(); }

 private:
  std::optional<URL> _baseURL;
  std::shared_ptr<OrvaneKitDAVChallenge> _authChallenge;
};

}  // namespace orvane
