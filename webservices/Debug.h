// What the web-services core writes to the standard error stream.
#pragma once

#include <string>
#include <string_view>

#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/platform/XMLNode.h>
#include <OrvaneKit/webservices/Types.h>

#include "platform/Log.h"
#include "webservices/Wrappers.h"

namespace orvane {

/// Sets the two debug switches from the environment, once. Whatever makes a handle or a handler calls it first.
void QV_wsInitStatics();

template <typename... Pieces>
std::string QV_wsCreateString(const Pieces&... pieces) {
  return QV_cfCreateString(pieces...);
}

/// Writes the pieces whatever the switches say, and adds no line feed.
template <typename... Pieces>
void QV_wsPrintf(const Pieces&... pieces) {
  writeToStandardError(QV_wsCreateString(pieces...));
}

void writeDebugLine(std::string_view text);

/// Writes a line when `QV_gWSDebug` is set.
template <typename... Pieces>
void QV_wsLogf(const Pieces&... pieces) {
  if (QV_gWSDebug) writeDebugLine(QV_wsCreateString(pieces...));
}

/// Writes a line when both switches are set.
template <typename... Pieces>
void traceLine(const Pieces&... pieces) {
  if (QV_gWSDebugVerbose) QV_wsLogf(pieces...);
}

/// These two write whatever the switches say.
void QV_wsDumpDict(std::string_view label, const Dictionary& dictionary);
void QV_dumpXMLTree(const XMLNode& tree, int depth = 0);

/// Like `QV_dumpXMLTree`, but shows only names, namespaces and types: every value is masked.
void dumpReplyTree(const XMLNode& reply);

/// A document's bytes as text for a log. It never fails.
std::string QV_prettyPrintXML(std::string_view bytes, Encoding encoding);

}  // namespace orvane
