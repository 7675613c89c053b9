#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVMultiStatusBodyReader.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStatus.h"
#include "src/DAVRequest/XMLTreeStream.h"

namespace orvane {
namespace {

/// Keeps the responses among the root's children, in order.
OrvaneKitDAVXMLTree::ChildHandler collecting(DAVResponses& parsed, DAVResponseClass makeResponse) {
  return [&parsed, makeResponse](OrvaneKitDAVXMLNode&& child) {
    if (child.name() == OrvaneKitDAVXMLResponseNodeName) parsed.push_back(makeResponse(std::move(child)));
  };
}

}  // namespace

/// The responses of the body so far; once the body turns out malformed they are gone. The parse of pieces judges a
/// document as a parse of the whole would.
struct OrvaneKitDAVMultiStatusBodyReader::Parsing {
  explicit Parsing(DAVResponseClass makeResponse) : stream(collecting(parsed, makeResponse)) {}

  void read(std::string_view piece) {
    hasBytes = hasBytes || !piece.empty();
    if (!stream.parse(piece)) parsed = {};
  }

  /// Whether the document is whole and well formed. The first call ends it.
  bool isWhole() {
    if (!verdict) verdict = stream.finish();
    return *verdict;
  }

  DAVResponses parsed;
  OrvaneKitDAVXMLTree::Stream stream;
  std::optional<bool> verdict;
  bool hasBytes = false;
};

OrvaneKitDAVMultiStatusBodyReader::OrvaneKitDAVMultiStatusBodyReader(DAVResponseClass makeResponse)
    : _responseClass(makeResponse) {}

OrvaneKitDAVMultiStatusBodyReader::~OrvaneKitDAVMultiStatusBodyReader() = default;

// Asked when the connection has broken, after which no byte comes.
bool OrvaneKitDAVMultiStatusBodyReader::holdsWholeBody() const {
  return _parsing && _parsing->isWhole() && !_parsing->parsed.empty();
}

void OrvaneKitDAVMultiStatusBodyReader::requestReadResponseBody(OrvaneKitDAVRequest& request,
                                                                const std::optional<Data>& chunk) {
  if (chunk) {
    if (!_parsing) _parsing = std::make_unique<Parsing>(_responseClass);
    _parsing->read(chunk->view());
    if (!QVUtilities::_doDebugLogging()) return;  // Only the log would show the bytes.
  }
  DAVCollectingReader::requestReadResponseBody(request, chunk);
}

void OrvaneKitDAVMultiStatusBodyReader::requestWillStartAfresh(OrvaneKitDAVRequest& request) {
  DAVCollectingReader::requestWillStartAfresh(request);
  _parsing.reset();
  _responses.set({});
  _rootName.set(std::nullopt);
}

void OrvaneKitDAVMultiStatusBodyReader::bodyHasEnded(OrvaneKitDAVRequest& request, std::string_view) {
  const std::unique_ptr<Parsing> parsing = std::move(_parsing);
  const bool hasBytes = parsing && parsing->hasBytes;
  const bool isWhole = parsing && parsing->isWhole();
  if (hasBytes) _rootName.set(std::string(isWhole ? parsing->stream.root().name() : ""));

  if (isWhole) {
    _responses.set(std::move(parsing->parsed));
  } else if (request.httpStatusCode() == kStatusMultiStatus &&
             (hasBytes || request.method() == OrvaneKitDAVPropFindMethod)) {
    request.setError(davError(kDAVErrorGeneral));
  }
}

}  // namespace orvane
