#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <OrvaneKit/async/OrvaneKitTQError.h>

namespace orvane {

/// The faults of the comments service that have an error type of their own.
inline constexpr int kCommentsFaultNotAuthorized = 1000;
inline constexpr int kCommentsFaultAccessRefused = 1005;
inline constexpr int kCommentsFaultNotFound = 1404;

/// A code from the wire. One that is too large must not wrap round to a code that means something.
inline int narrowedCode(std::int64_t code) {
  using Limits = std::numeric_limits<int>;
  return static_cast<int>(std::clamp<std::int64_t>(code, Limits::min(), Limits::max()));
}

/// The error type that the HTTP status of a failure stands for; `kQVErrorGeneral` when the status tells nothing.
int errorTypeOfHTTPStatus(int status);

/// The same, but the error decides where the status does not.
int errorTypeOf(int status, const std::optional<OrvaneKitTQError>& error);

}  // namespace orvane
