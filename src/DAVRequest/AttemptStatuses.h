// The statuses that lead to a new attempt, and never reach a reader (RFC 9110, 15.4 and 15.5).
#pragma once

namespace orvane {

inline constexpr int kStatusMovedPermanently = 301;
inline constexpr int kStatusFound = 302;
inline constexpr int kStatusTemporaryRedirect = 307;
inline constexpr int kStatusUnauthorized = 401;
inline constexpr int kStatusProxyAuthenticationRequired = 407;

constexpr bool isRedirect(int status) {
  return status == kStatusMovedPermanently || status == kStatusFound || status == kStatusTemporaryRedirect;
}

constexpr bool isChallenge(int status) {
  return status == kStatusUnauthorized || status == kStatusProxyAuthenticationRequired;
}

}  // namespace orvane
