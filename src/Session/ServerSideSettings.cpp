// The session's calls that tell the server how to process a resource, and which paths to redirect.
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Text.h"
#include "src/DAVRequest/RequestPieces.h"
#include "src/Session/SessionPaths.h"
#include "src/Session/XMLRPCCall.h"

namespace orvane {
namespace {

constexpr char kSetProcess[] = "SETPROCESS";
constexpr char kSetRedirect[] = "SETREDIRECT";

constexpr auto _setProcessingInstructionsPostHandler = requireSuccessWord;
constexpr auto _setRedirectPostHandler = requireSuccessWord;

struct Renaming {
  const char* given;
  const char* sent;
};

constexpr Renaming kInstructionLists[] = {{kQVPreprocessingInstructions, "preprocess"},
                                          {kQVPostprocessingInstructions, "postprocess"}};
constexpr Renaming kActions[] = {
    {kQVMoveInstruction, "macro.MOVE"}, {kQVCopyInstruction, "macro.COPY"}, {kQVDeleteInstruction, "macro.DELETE"}};

Value actionOf(const Value& type) {
  for (const auto& [given, sent] : kActions) {
    if (type == given) return sent;
  }
  return type;
}

/// None for a value that is no text.
std::optional<std::string> quotedPath(const QVVelloxSession& disk, const Value& path) {
  if (!path.ifString()) return std::nullopt;
  return OrvaneKitstringByURLQuoting(disk._velloxPathForURI(path.asString()));
}

Value publishedURL(const QVVelloxSession& disk, const Value& path) {
  const auto quoted = quotedPath(disk, path);
  // A path that was not mapped may lack its "/", and must not become a part of the host's name.
  const auto url =
      quoted ? URL::parse(concat("http://", publishingHost(), _ensureLeadingSlash(*quoted))) : std::nullopt;
  return url ? Value(url->text()) : Value();
}

Dictionary _normalizeInstruction(const QVVelloxSession& disk, const Dictionary& instruction) {
  Dictionary sent;
  for (const auto& [key, value] : instruction) {
    if (key == kQVInstructionType) {
      sent.set("action", actionOf(value));
    } else if (key == kQVSourcePath) {
      sent.set("sourcehref", publishedURL(disk, value));
    } else if (key == kQVDestinationPath || key == kQVResourcePath) {
      const Value& destination = instruction[kQVDestinationPath];
      sent.set("targethref", publishedURL(disk, destination.isNone() ? value : destination));
    } else {
      sent.set(key, value);
    }
  }
  return sent;
}

Array _normalizeInstructions(const QVVelloxSession& disk, const Array& instructions) {
  Array sent;
  for (const Value& instruction : instructions) {
    if (!instruction.ifDictionary()) continue;
    Dictionary normalized = _normalizeInstruction(disk, instruction.asDictionary());
    if (!normalized.empty()) sent.emplace_back(std::move(normalized));
  }
  return sent;
}

std::optional<Data> _createXMLDataForProcessingInstructions(const QVVelloxSession& disk,
                                                            const Dictionary& instructions) {
  Dictionary settings = instructions;
  for (const auto& [given, sent] : kInstructionLists) {
    const Array* const list = instructions[given].ifArray();
    if (!list || list->empty()) continue;
    settings.erase(given);
    settings.set(sent, _normalizeInstructions(disk, *list));
  }
  return xmlRPCDocument(kSetProcess, {{"params", std::move(settings)}});
}

Array _normalizeRedirectInfo(const QVVelloxSession& disk, const Array& redirects) {
  Array sent;
  for (const Value& redirect : redirects) {
    const auto source = quotedPath(disk, redirect[kQVSourcePath]);
    const auto target = quotedPath(disk, redirect[kQVDestinationPath]);
    if (source && target) sent.emplace_back(Dictionary{{"source", *source}, {"target", *target}});
  }
  return sent;
}

std::optional<Data> _createXMLDataForRedirectInfo(const QVVelloxSession& disk, const Array& redirects) {
  return xmlRPCDocument(kSetRedirect, {{"params", Dictionary{{"redirects", _normalizeRedirectInfo(disk, redirects)}}}});
}

}  // namespace

QVTransactionRef QVVelloxSession::setProcessingInstructions(const Dictionary& instructions, std::string_view path) {
  const auto document = _createXMLDataForProcessingInstructions(*this, instructions);
  return dispatchCall(*this, {.endpoint = {_sessionData(), _velloxPathForURI(path)},
                              .document = document ? QVUtilities::_gzipData(*document) : std::nullopt,
                              .replyHandler = _setProcessingInstructionsPostHandler,
                              .headers = {{QVMethodHeader, kSetProcess},
                                          {OrvaneKitDAVContentTypeHeader, kXMLContentType},
                                          {OrvaneKitDAVContentEncodingHeader, kGzipCoding}}});
}

QVTransactionRef QVVelloxSession::_setRedirectInfo(const Array& redirects) {
  return dispatchCall(*this,
                      {.endpoint = {_sessionData(), pathOnDiskOf(credentials()->name(), "/")},
                       .document = _createXMLDataForRedirectInfo(*this, redirects),
                       .replyHandler = _setRedirectPostHandler,
                       .headers = {{QVMethodHeader, kSetRedirect}, {OrvaneKitDAVContentTypeHeader, kXMLContentType}}});
}

}  // namespace orvane
