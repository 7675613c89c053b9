#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVMultiStatusBodyReader.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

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

/// The responses of the body so far. Once the body turns out malformed they are gone, and its end parses it whole, so
/// that a fault is judged as it would be in a body that came at once.
struct OrvaneKitDAVMultiStatusBodyReader::Parsing {
  explicit Parsing(DAVResponseClass makeResponse) : stream(collecting(parsed, makeResponse)) {}

  DAVResponses parsed;
  OrvaneKitDAVXMLTree::Stream stream;
};

OrvaneKitDAVMultiStatusBodyReader::OrvaneKitDAVMultiStatusBodyReader(DAVResponseClass makeResponse)
    : _responseClass(makeResponse) {}

OrvaneKitDAVMultiStatusBodyReader::~OrvaneKitDAVMultiStatusBodyReader() = default;

bool OrvaneKitDAVMultiStatusBodyReader::holdsWholeBody() const {
  const std::optional<DAVResponses> parsed = parse(data().value_or(Data()).view());
  return parsed && !parsed->empty();
}

void OrvaneKitDAVMultiStatusBodyReader::requestReadResponseBody(OrvaneKitDAVRequest& request,
                                                                const std::optional<Data>& chunk) {
  if (chunk) {
    if (!_parsing) _parsing = std::make_unique<Parsing>(_responseClass);
    if (!_parsing->stream.parse(chunk->view())) _parsing->parsed = {};
  }
  DAVCollectingReader::requestReadResponseBody(request, chunk);
}

void OrvaneKitDAVMultiStatusBodyReader::requestWillStartAfresh(OrvaneKitDAVRequest& request) {
  DAVCollectingReader::requestWillStartAfresh(request);
  _parsing.reset();
  _responses.set({});
}

void OrvaneKitDAVMultiStatusBodyReader::bodyHasEnded(OrvaneKitDAVRequest& request, std::string_view body) {
  const std::unique_ptr<Parsing> parsing = std::move(_parsing);
  std::optional<DAVResponses> parsed;
  if (parsing && parsing->stream.finish()) {
    parsed = std::move(parsing->parsed);
  } else {
    parsed = parse(body);
  }
  if (parsed) {
    _responses.set(std::move(*parsed));
  } else if (request.httpStatusCode() == kStatusMultiStatus &&
             (!body.empty() || request.method() == OrvaneKitDAVPropFindMethod)) {
    request.setError(davError(kDAVErrorGeneral));
  }
}

std::optional<DAVResponses> OrvaneKitDAVMultiStatusBodyReader::parse(std::string_view body) const {
  DAVResponses parsed;
  const OrvaneKitDAVXMLTree tree(body, collecting(parsed, _responseClass));
  if (!tree.root()) return std::nullopt;
  return parsed;
}

}  // namespace orvane
