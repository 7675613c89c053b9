#include "src/ServiceRequests/ServerSideRequests.h"

#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>
#include <OrvaneKit/Support/StringAdditions.h>

namespace orvane {
namespace {

void initTunnelledMultiStatus(OrvaneKitDAVRequest& request, const std::vector<LockToken>& tokens) {
  _initReaderWithClass(request);
  request.setDoIncludeMethodHeader(true);
  grantWithPresentLockTokens(request, tokens);
}

}  // namespace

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
