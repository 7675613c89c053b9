// The codes of the comments service that the library acts on.
#pragma once

#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane {

inline constexpr int SESSION_EXPIRATION_CODE = 1002;

/// The service keeps nothing for the resource.
inline constexpr int kUnknownResourceCode = 1408;

inline bool failedWithFault(const QVTransaction& transaction, int code) {
  const auto error = transaction._error();
  return error && error->is(kQVCommentsErrorDomain, code);
}

}  // namespace orvane
