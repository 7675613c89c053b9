// The codes of the comments service that the library acts on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane {

inline constexpr int SESSION_EXPIRATION_CODE = 1002;

/// The service keeps nothing for the resource.
inline constexpr int kUnknownResourceCode = 1408;

/// A code from the wire. One that is too large must not wrap round to a code that means something.
inline int narrowedCode(std::int64_t code) {
  return static_cast<int>(
      std::clamp<std::int64_t>(code, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline bool failedWithFault(const QVTransaction& transaction, int code) {
  const auto error = transaction._error();
  return error && error->is(kQVCommentsErrorDomain, code);
}

}  // namespace orvane
