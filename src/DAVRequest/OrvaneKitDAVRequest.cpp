// Making a request, and what it is told before it runs and asked afterwards.
#include <algorithm>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/HTTPStream.h"
#include "platform/Text.h"
#include "src/DAVRequest/RequestPieces.h"

namespace orvane {
namespace {

// A URL without a path still needs one in the request, so it becomes "/".
EscapedURI escapedPathOf(const URL& url) { return {url.escapedPath().empty() ? "/" : std::string(url.escapedPath())}; }

}  // namespace

// The constructor that the others end in. It expects a URI that is already escaped; the EscapedURI
// type keeps it apart from the overload for plain paths, so that nothing is escaped twice.
OrvaneKitDAVRequest::OrvaneKitDAVRequest(std::shared_ptr<OrvaneKitDAVSession> session, std::string method,
                                         EscapedURI uri)
    : _session(std::move(session)), _method(std::move(method)), _uri(std::move(uri.text)), _headers(Dictionary()) {
  // Tests the member, since the parameter has been moved from and is empty by now.
  if (!_session) throw InvalidArgumentException("A WebDAV request needs a session");
  setOperationGroup(_session);
  // Adapters are told while the object is still under construction: the parts of a derived request
  // do not exist yet.
  _session->notifyAdaptersRequestCreated(*this);
}

OrvaneKitDAVRequest::OrvaneKitDAVRequest(std::shared_ptr<OrvaneKitDAVSession> session, std::string method,
                                         std::string_view path)
    : OrvaneKitDAVRequest(std::move(session), std::move(method), EscapedURI{OrvaneKitstringByURLQuoting(path)}) {}

OrvaneKitDAVRequest::OrvaneKitDAVRequest(const URL& url, std::string method)
    : OrvaneKitDAVRequest(std::make_shared<OrvaneKitDAVSession>(url), std::move(method), escapedPathOf(url)) {
  // The query is kept apart from the path, and uri() joins them again.
  if (const auto query = url.query()) setQueryString(std::string(*query));
}

OrvaneKitDAVRequest::OrvaneKitDAVRequest(std::shared_ptr<OrvaneKitDAVSession> session)
    : OrvaneKitDAVRequest(std::move(session), {}, EscapedURI()) {}

// The session cannot be null here, because the constructor throws without one.
OrvaneKitDAVRequest::~OrvaneKitDAVRequest() { _session->notifyAdaptersRequestDestroyed(*this); }

// Gives null for a missing session, where the constructor would throw.
std::shared_ptr<OrvaneKitDAVRequest> OrvaneKitDAVRequest::requestWithSession(
    std::shared_ptr<OrvaneKitDAVSession> session, std::string method, std::string_view path) {
  return session ? std::make_shared<OrvaneKitDAVRequest>(std::move(session), std::move(method), path) : nullptr;
}

std::shared_ptr<OrvaneKitDAVRequest> OrvaneKitDAVRequest::requestWithURL(const URL& url, std::string method) {
  // The session made here serves as a test of the URL; the request's constructor makes its own.
  if (!OrvaneKitDAVSession::sessionWithURL(url)) return nullptr;
  return std::make_shared<OrvaneKitDAVRequest>(url, std::move(method));
}

// With the path "/a" and the query "x=1" this gives "/a?x=1"; without a query there is no question
// mark.
std::string OrvaneKitDAVRequest::uri() const {
  const std::optional<std::string> query = queryString();
  return query ? concat(_uri, '?', *query) : _uri;
}

std::string OrvaneKitDAVRequest::description() const {
  return concat("<[Request ", pointerText(this), "] ", _method, ' ', _uri, " (for ", _session->description(), ")>");
}

void OrvaneKitDAVRequest::setHeader(std::string name, std::string value) {
  _requestHeaders.with([&](Dictionary& headers) {
    // A header that is already set keeps its stored spelling, so the new value replaces the old
    // one instead of standing beside it under a second key.
    if (const auto* known = findHeader(headers, name)) name = known->first;
    headers.set(std::move(name), std::move(value));
  });
}

void OrvaneKitDAVRequest::grantRequestWithLockToken(std::string_view token) {
  grantRequestWithLockTokens({std::string(token)});
}

// Writes one list per token: "a" and a missing token give "(<a>) ()". The header is set anew, so
// tokens granted by an earlier call are replaced, while an empty vector leaves it as it was.
void OrvaneKitDAVRequest::grantRequestWithLockTokens(const std::vector<std::optional<std::string>>& tokens) {
  std::vector<std::string> lists;
  for (const auto& token : tokens) lists.push_back(token ? concat("(<", *token, ">)") : "()");
  if (!lists.empty()) setHeader(OrvaneKitDAVIfHeader, join(lists, " "));
}

void OrvaneKitDAVRequest::setRequestBodyWithString(std::string_view text, Encoding encoding) {
  // UTF-8 is taken as it stands: bytes that are not valid in it are for the server to refuse.
  std::optional<std::string> bytes = encoding == Encoding::utf8 ? std::string(text) : encodeText(text, encoding);
  // Thrown before the body is set, so a failed conversion leaves the earlier body in place.
  if (!bytes) throw InvalidArgumentException("The body of the request cannot be written in the given encoding");
  setRequestBodyWithData(Data(std::move(*bytes)));
}

void OrvaneKitDAVRequest::addResponseBodyReader(std::shared_ptr<DAVResponseBodyReader> reader) {
  // Null and readers that are already attached are ignored; the rest keep the order in which they
  // were added.
  if (reader && std::ranges::count(_bodyReaders, reader) == 0) _bodyReaders.push_back(std::move(reader));
}

Dictionary OrvaneKitDAVRequest::responseHeaders() const { return _headers.get().asDictionary(); }

std::optional<std::string> OrvaneKitDAVRequest::responseHeader(std::string_view name) const {
  // Held in a local variable because the header found below points into it.
  const Value headers = _headers.get();
  const auto* header = findHeader(headers.asDictionary(), name);
  return header ? std::optional(header->second.description()) : std::nullopt;
}

// The first rule for the status decides, otherwise the fallback. With a rule that pairs 207 with
// an error code, a 207 reply sets that error; kDAVSuccess sets none. The result also reflects an
// error that was there before, so success here does not clear it.
bool OrvaneKitDAVRequest::mapStatus(std::span<const DAVStatusRule> rules, int fallback) {
  const auto rule = std::ranges::find(rules, httpStatusCode(), &DAVStatusRule::status);
  if (const int code = rule == rules.end() ? fallback : rule->code; code != kDAVSuccess) setDAVError(code);
  return !error();
}

}  // namespace orvane
