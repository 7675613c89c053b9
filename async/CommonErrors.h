// The errors that several layers make.
#pragma once

#include <string_view>

#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/async/OrvaneKitTQError.h>

namespace orvane {

inline OrvaneKitTQError generalError() { return {kQVGeneralErrorDomain, kQVErrorGeneral}; }

inline OrvaneKitTQError generalError(std::string_view description) {
  return {kQVGeneralErrorDomain, kQVErrorGeneral, {{OrvaneKitTQLocalizedDescriptionKey, description}}};
}

inline OrvaneKitTQError davError(int code) { return {OrvaneKitDAVErrorDomain, code}; }

/// `code` is an `errno` value.
inline OrvaneKitTQError posixError(int code) { return {OrvaneKitTQPOSIXErrorDomain, code}; }

}  // namespace orvane
