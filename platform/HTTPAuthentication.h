// Answers to authentication challenges: Basic (RFC 7617) and Digest (RFC 7616).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/HTTPMessage.h>

namespace orvane {

/// "Basic " and the encoded credentials: a value for "Authorization" or for "Proxy-Authorization".
std::string basicAuthorization(std::string_view user, std::string_view password);

/// Whether a 401 says that the Digest credentials were right and only their nonce too old (RFC 7616, 3.3).
bool hasStaleNonce(const HTTPResponseMessage& response);

/// Whether `response` offers a challenge that `HTTPAuthentication::answering` can meet.
bool canBeAnswered(const HTTPResponseMessage& response);

/// The answer to one 401. It serves any number of requests, on any threads.
class HTTPAuthentication {
 public:
  /// Answers the strongest challenge that `response` offers; null when it offers none that can be answered.
  static std::shared_ptr<HTTPAuthentication> answering(const HTTPResponseMessage& response, std::string_view user,
                                                       std::string_view password);

  virtual ~HTTPAuthentication() = default;

  /// Sets "Authorization" for the request's method and URL.
  virtual void authorize(HTTPRequestMessage& request) = 0;
};

}  // namespace orvane
