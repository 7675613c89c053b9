#pragma once

#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/async/OrvaneKitTQError.h>

namespace orvane {

inline OrvaneKitTQError davError(int code) { return {OrvaneKitDAVErrorDomain, code}; }

}  // namespace orvane
