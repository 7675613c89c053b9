// Answering a request from the in-memory server instead of the network.
#include <OrvaneKit/DAVRequest/DAVTestServer.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStream.h"

namespace orvane {

// The whole exchange runs within this call. The stream is built by the same steps as for the
// network, but only its headers are used; method, address and body come from the request itself.
void OrvaneKitDAVRequest::_issueRequestUsingMockServer() {
  if (hasEnded()) return;
  const auto self = weak_from_this().lock();  // Whoever hears of the end may let go of the request.
  std::unique_ptr<HTTPStream> stream;
  if (Failure failure = _session->getNewRequestMessage(stream, *this)) return endOperationWithError(std::move(failure));

  // An empty body and a missing one are both passed on as none.
  const auto unlessEmpty = [](const std::optional<Data>& body) { return body && !body->empty() ? body : std::nullopt; };
  markWithTag(kTQMarkStarted);
  const std::optional<DAVTestResponse> response = DAVTestServer::sharedServer().performAction(
      method(), uri(), unlessEmpty(requestBodyData()), stream->request().headers);
  if (!response) return endOperationWithError(davError(kDAVErrorGeneral));

  const Data body = response->data().value_or(Data());
  // Status, headers and length are set before the readers run, so a reader that looks at the
  // request finds them there.
  _httpStatusCode = response->status();
  _headers.set(response->headers());
  _setResponseData(unlessEmpty(body));
  _contentLength = static_cast<std::int64_t>(body.size());
  _simulateStreamReadWithData(body);
  _simulateStreamEventEnd();
  endOperationWithError(error());
}

void OrvaneKitDAVRequest::_simulateStreamReadWithData(const std::optional<Data>& chunk) {
  for (const auto& reader : acceptingReaders()) reader->requestReadResponseBody(*this, chunk);
}

// A chunk of none tells the readers that the body has ended.
void OrvaneKitDAVRequest::_simulateStreamEventEnd() { _simulateStreamReadWithData(std::nullopt); }

}  // namespace orvane
