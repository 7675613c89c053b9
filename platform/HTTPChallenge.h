#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/HTTPMessage.h>

namespace orvane {

/// One of the ways to authenticate that a response offers (RFC 9110, 11.3).
struct HTTPChallenge {
  std::string scheme;      ///< In lower case.
  HTTPHeaders parameters;  ///< Without their quotes.

  /// The challenges of "WWW-Authenticate", in their order. What is malformed is passed over.
  static std::vector<HTTPChallenge> allIn(const HTTPResponseMessage& response);

  /// Empty when the parameter is missing.
  std::string parameter(std::string_view name) const { return parameters.get(name).value_or(""); }
};

}  // namespace orvane
