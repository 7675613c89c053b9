/*
 * Builds the requests that change the tree of resources: each constructor passes its lock tokens
 * to `grantWithPresentLockTokens`, and copy and move add a destination header.
 */
#include "src/ServiceRequests/NamespaceRequests.h"

#include <OrvaneKit/Support/URLAdditions.h>

#include "platform/HTTPStatus.h"
#include "platform/Text.h"

namespace orvane {
namespace {

/// On the classic ports the service expects "http", whichever scheme carries the request.
std::optional<URL> destinationURL(const OrvaneKitDAVSession& session, std::string_view path) {
  if (path.empty()) return std::nullopt;
  const std::string uri = OrvaneKitstringByURLQuoting(path);
  // An https session on port 443 therefore names an "http" destination, while one on port 8443
  // leaves the URL to `URLToURI`.
  if (session.port() != OrvaneKitclassicPortForScheme(session.scheme())) return session.URLToURI(uri);
  return OrvaneKitURLWithScheme("http", session.host(), 0, uri);
}

}  // namespace

QVDAVMkcol::QVDAVMkcol(DAVSessionRef session, std::string_view path, LockToken token)
    : OrvaneKitDAVMakeCollection(std::move(session), path) {
  grantWithPresentLockTokens(*this, {std::move(token)});
}

void QVDAVMkcol::finalizeOperation() {
  // The conflict check goes first, and `mapStatus` runs only when it answers false, so the general
  // rules cannot override its verdict.
  if (!mapTrackedConflict(*this, {kStatusMethodNotAllowed, kStatusConflict})) mapStatus(kWriteRules);
}

QVDAVMkpath::QVDAVMkpath(DAVSessionRef session, std::string_view path, LockToken token)
    : OrvaneKitDAVMakePath(std::move(session), path) {
  setDoIncludeMethodHeader(true);
  grantWithPresentLockTokens(*this, {std::move(token)});
}

QVDAVDelete::QVDAVDelete(DAVSessionRef session, std::string_view path, LockToken token)
    : OrvaneKitDAVDelete(std::move(session), path) {
  grantWithPresentLockTokens(*this, {std::move(token)});
}

QVDAVDestinationRequest::QVDAVDestinationRequest(DAVSessionRef session, std::string method, std::string_view sourcePath,
                                                 std::string_view destinationPath, const std::vector<LockToken>& tokens)
    : OrvaneKitDAVRequest(std::move(session), std::move(method), sourcePath) {
  // The parameter `session` has been moved from by now and hides the method of the same name,
  // hence `this->`.
  const std::optional<URL> destination = destinationURL(*this->session(), destinationPath);
  // The constructor relies on `refuseRequest` not returning, since `destination` is dereferenced
  // below.
  if (!destination) refuseRequest(concat("A ", this->method(), " needs a destination"));
  grantWithPresentLockTokens(*this, tokens);
  setHeader(QVDestinationHeader, destination->text());
}

}  // namespace orvane
