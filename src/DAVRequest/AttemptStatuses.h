// The statuses that lead to a new attempt, and never reach a reader (RFC 9110, 15.4 and 15.5).
#pragma once

#include "platform/HTTPStatus.h"

namespace orvane {

constexpr bool isRedirect(int status) {
  return status == kStatusMovedPermanently || status == kStatusFound || status == kStatusTemporaryRedirect;
}

constexpr bool isChallenge(int status) {
  return status == kStatusUnauthorized || status == kStatusProxyAuthenticationRequired;
}

}  // namespace orvane
