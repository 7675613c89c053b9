#pragma once

#include <string_view>

#include <OrvaneKit/platform/HTTPMessage.h>

#include "webservices/WebServiceMethodInvocation.h"

namespace orvane {

/// What an invocation sent and what it got back.
struct Exchange {
  const HTTPRequestMessage& request;
  const HTTPResponseMessage* response;  ///< May be null.
  std::string_view responseBody;
  Encoding responseEncoding;
};

/// Puts into `result` the parts of `exchange` that the invocation's properties ask for; all of them when debugging.
void captureExchange(const Exchange& exchange, const QV_WebServiceMethodInvocation& invocation,
                     QV_WebServiceResult& result);

/// Writes `exchange` to the standard error stream. Credentials and cookies are masked, and so is every password that
/// the invocation, its request or its `result` names as one.
void logExchange(const Exchange& exchange, const QV_WebServiceMethodInvocation& invocation,
                 const QV_WebServiceResult& result);

}  // namespace orvane
