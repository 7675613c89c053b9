#pragma once

#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/async/OrvaneKitTQError.h>
#include <OrvaneKit/platform/Exception.h>

namespace orvane {

/// What a transaction fails with when the tracking store has thrown `failure`.
inline OrvaneKitTQError storeError(const Exception& failure) {
  return {kQVGeneralErrorDomain, kQVErrorGeneral, {{OrvaneKitTQLocalizedDescriptionKey, failure.what()}}};
}

}  // namespace orvane
