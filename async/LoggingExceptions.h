#pragma once

#include <OrvaneKit/async/OrvaneKitTQOperation.h>

#include "platform/Log.h"

namespace orvane {

/// Logs the exception being handled, which has left the work of `operation`. Call it inside a `catch` block.
inline void logUncaughtException(const OrvaneKitTQOperation& operation) {
  logLine("Uncatched exception ", currentExceptionText(), " in operation ", operation.description());
}

/// Takes a step of `operation` on behalf of the queue, which must go on whatever a message or a listener throws.
/// Answers false, having logged the exception, when there was one.
template <typename Step>
bool runLoggingExceptions(const OrvaneKitTQOperation& operation, const Step& step) {
  try {
    step();
    return true;
  } catch (...) {
    logLine("Async operation ", operation.description(), " raised exception ", currentExceptionText());
    return false;
  }
}

}  // namespace orvane
