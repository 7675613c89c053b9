#pragma once

namespace orvane {

/// Why an exchange failed.
struct HTTPStreamError {
  /// The numbers show in the errors that applications get.
  enum class Domain {
    other = -1,       ///< The code is libcurl's.
    posix = 1,        ///< The connection or the body source failed. The code is an `errno` value.
    statusCode = 2,   ///< TLS failed: a certificate does not verify, say. The code is libcurl's.
    http = 4,         ///< The code is `kParseFailure`.
    hostLookup = 12,  ///< The code is one of `getaddrinfo`.
  };

  /// The reply is malformed, or was cut short.
  static constexpr int kParseFailure = -1;

  Domain domain = Domain::other;
  int code = 0;

  friend bool operator==(const HTTPStreamError&, const HTTPStreamError&) = default;
};

}  // namespace orvane
