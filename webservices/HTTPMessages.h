// The core's HTTP messages: an invocation's request, the redirects of any request, and what a response says about its
// body.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/platform/HTTPMessage.h>

#include "webservices/SerializerBase.h"

namespace orvane {

inline constexpr int kMostRedirectsFollowed = 10;

/// No document that the core reads may be larger: neither a reply's body nor a description with all its imports.
inline constexpr std::size_t kLargestDocument = 64 << 20;

const std::string& getUserAgentString();

/// The request that `properties` ask for. None when it could not be sent.
std::optional<HTTPRequestMessage> makeRequestMessage(const QV_WSSerializerBase& properties, const URL& endpoint,
                                                     Data document, const std::optional<std::string>& contentType);

/// What to send next when `response` is a redirect to an http or https URL. Credentials and cookies stay behind when
/// the scheme, the host or the port changes.
std::optional<HTTPRequestMessage> redirectedRequest(HTTPRequestMessage request, const HTTPResponseMessage& response);

struct ContentFlags {
  bool isXML = false;
  bool isText = false;
};

/// A body without a content type counts as text.
ContentFlags QV_checkForXMLContent(const HTTPResponseMessage& response);

/// UTF-8 when the response names no character set, and ASCII when it names an unknown one.
Encoding QV_getResponseCharset(const HTTPResponseMessage& response);

}  // namespace orvane
