// The service's requests that have the server work from one path onto another. "RequestMaking.h" tells what they have
// in common. They fail as not modified; their responses tell how each path has fared.
#pragma once

#include "src/ServiceRequests/RequestMaking.h"

namespace orvane {

/// How one path of an overlay or an unzip has fared.
class QVServerSideResponse final : public OrvaneKitDAVMultiStatusResponse {
 public:
  explicit QVServerSideResponse(OrvaneKitDAVXMLNode node);

  /// Whether the response tells of a failure of its own: by a status outside 2xx, or by a status line of one word or
  /// none, whose `statusCode` is 0.
  bool reportsFailure() const { return _hasLineWithoutCode || reportsOwnFailure(*this); }

 private:
  bool _hasLineWithoutCode = false;
};

/// Lays one tree of resources onto another. An empty target is a mistake.
class QVOverlayRequestObj : public OrvaneKitDAVRequest {
 public:
  QVOverlayRequestObj(DAVSessionRef session, std::string_view sourcePath, std::string_view targetPath,
                      LockToken sourceToken, LockToken targetToken);

 protected:
  void finalizeOperation() override { mapStatus({kNotModified}); }
};

/// Unpacks an archive into a collection.
class QVUnzipRequestObj : public OrvaneKitDAVRequest {
 public:
  QVUnzipRequestObj(DAVSessionRef session, std::string_view archivePath, std::string_view destinationPath,
                    LockToken archiveToken, LockToken destinationToken);

 protected:
  void finalizeOperation() override { mapStatus({kNotModified}); }
};

}  // namespace orvane
