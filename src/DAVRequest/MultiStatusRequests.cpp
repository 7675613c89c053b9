/*
 * Connects requests to the multi-status reader and offers views of what that reader has parsed. A
 * request gets its reader from _initReaderWithClass, together with the function that makes its
 * response objects. Later, responses() fetches the parsed list, and the other queries filter that
 * list by status, type or path.
 */
#include <algorithm>

#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>

#include "platform/Path.h"
#include "platform/PercentEncoding.h"
#include "src/DAVRequest/RequestPieces.h"

namespace orvane {
namespace {

std::size_t depthOf(std::string_view path) { return pathComponents(path).size(); }

/// The request's path, unescaped, without its query.
std::string requestedPath(std::string_view uri) {
  return standardizedPath(percentDecodeOrKeep(uri.substr(0, uri.find('?'))));
}

std::size_t depthOfURI(std::string_view uri) { return depthOf(requestedPath(uri)); }

}  // namespace

// Compares whole components, not characters: for a request to "/a/b", a response for "/a/b/c"
// matches on its first two components, while "/a/bc" does not. One matching response is enough;
// those without an href are passed over.
bool namesRequestedTree(const OrvaneKitDAVRequest& request) {
  // The components are views into this string, so it has to outlive them. The same holds for the
  // named path below.
  const std::string requested = requestedPath(request.uri());
  const std::vector<std::string_view> within = pathComponents(requested);
  return std::ranges::any_of(responses(request), [&](const auto& response) {
    if (!response->href()) return false;
    const std::string named = standardizedPath(response->path());
    const std::vector<std::string_view> segments = pathComponents(named);
    // The size test must come first: std::equal reads as many segments as the request has and
    // would run past the end of a shorter path.
    return segments.size() >= within.size() && std::equal(within.begin(), within.end(), segments.begin());
  });
}

void _initReaderWithClass(OrvaneKitDAVRequest& request, DAVResponseClass makeResponse) {
  attachReader<OrvaneKitDAVMultiStatusBodyReader>(request, OrvaneKit_DAVMultiStatusBodyReaderInfo, makeResponse);
}

// A request without a multi-status reader yields an empty list, so callers need no check of their
// own.
DAVResponses responses(const OrvaneKitDAVRequest& request) {
  const auto reader = multiStatusReaderOf(request);
  return reader ? reader->responses() : DAVResponses();
}

// Without a status, every response that has an href counts.
std::vector<std::string> responsePaths(const OrvaneKitDAVRequest& request, std::optional<int> status) {
  std::vector<std::string> paths;
  for (const auto& response : responses(request)) {
    if (response->href() && (!status || response->statusCode() == status)) paths.push_back(response->path());
  }
  return paths;
}

DAVPropFindResponses propFindResponses(const OrvaneKitDAVRequest& request) {
  DAVPropFindResponses found;
  for (const auto& response : responses(request)) {
    // Responses made by another response class fail the cast and are left out.
    if (auto propFind = std::dynamic_pointer_cast<const OrvaneKitDAVPropFindResponse>(response)) {
      found.push_back(std::move(propFind));
    }
  }
  return found;
}

// Keeps what lies deeper than the requested collection. For "/a/b", of depth 2, the entry "/a/b"
// itself is dropped and "/a/b/c", of depth 3, stays. "/a/b/.x" stays if hidden entries are wanted.
DAVPropFindResponses memberResponses(const OrvaneKitDAVRequest& request, bool showHidden) {
  DAVPropFindResponses members = propFindResponses(request);
  const std::size_t collectionDepth = depthOfURI(request.uri());
  std::erase_if(members, [&](const auto& response) {
    const std::string path = response->path();
    return depthOf(path) <= collectionDepth || (!showHidden && lastPathComponent(path).starts_with('.'));
  });
  return members;
}

std::shared_ptr<OrvaneKitDAVRequest> multiStatusRequestWithSession(std::shared_ptr<OrvaneKitDAVSession> session,
                                                                   std::string method, std::string_view path,
                                                                   DAVResponseClass makeResponse) {
  auto request = OrvaneKitDAVRequest::requestWithSession(std::move(session), std::move(method), path);
  // The factory returns null for a null session, and that null is handed on to the caller.
  if (request) _initReaderWithClass(*request, makeResponse);
  return request;
}

std::shared_ptr<OrvaneKitDAVRequest> multiStatusRequestWithURL(const URL& url, std::string method,
                                                               DAVResponseClass makeResponse) {
  auto request = OrvaneKitDAVRequest::requestWithURL(url, std::move(method));
  if (request) _initReaderWithClass(*request, makeResponse);
  return request;
}

}  // namespace orvane
