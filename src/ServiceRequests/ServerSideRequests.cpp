#include "src/ServiceRequests/ServerSideRequests.h"

#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/Text.h"

namespace orvane {
namespace {

void initTunnelledMultiStatus(OrvaneKitDAVRequest& request, const std::vector<LockToken>& tokens) {
  _initReaderWithClass(request, responseClass<QVServerSideResponse>);
  request.setDoIncludeMethodHeader(true);
  grantWithPresentLockTokens(request, tokens);
}

}  // namespace

QVServerSideResponse::QVServerSideResponse(OrvaneKitDAVXMLNode node) {
  // As for the status itself, the last line counts.
  for (const OrvaneKitDAVXMLNode& child : node.children()) {
    if (child.name() == OrvaneKitDAVXMLStatusNodeName) {
      _hasLineWithoutCode = trim(child.textContent()).find_first_of(kWhiteSpace) == std::string_view::npos;
    }
  }
  readXMLNode(std::move(node));
}

QVOverlayRequestObj::QVOverlayRequestObj(DAVSessionRef session, std::string_view sourcePath,
                                         std::string_view targetPath, LockToken sourceToken, LockToken targetToken)
    : OrvaneKitDAVRequest(std::move(session), "QVOVERLAY", sourcePath) {
  if (targetPath.empty()) refuseRequest("A QVOVERLAY needs a target");
  initTunnelledMultiStatus(*this, {std::move(sourceToken), std::move(targetToken)});
  setHeader("X-Target-Href", OrvaneKitstringByURLQuoting(targetPath));
}

QVUnzipRequestObj::QVUnzipRequestObj(DAVSessionRef session, std::string_view archivePath,
                                     std::string_view destinationPath, LockToken archiveToken,
                                     LockToken destinationToken)
    : OrvaneKitDAVRequest(std::move(session), "QVUNZIP", archivePath) {
  initTunnelledMultiStatus(*this, {std::move(archiveToken), std::move(destinationToken)});
  setHeader(OrvaneKitDAVDestinationHeader, OrvaneKitstringByURLQuoting(destinationPath));
  setHeader("X-Unzip-Apply-Meta", "T");
}

}  // namespace orvane
