// The service's requests that make, copy, move and remove resources. "RequestMaking.h" tells what they have in common.
#pragma once

#include <OrvaneKit/DAVRequest/CollectionMethods.h>

#include "src/ServiceRequests/RequestMaking.h"

namespace orvane {

inline constexpr auto& QVDestinationHeader = OrvaneKitDAVDestinationHeader;

/// Fails by `kWriteRules`, and when tracked also by a conflict.
class QVDAVMkcol : public OrvaneKitDAVMakeCollection {
 public:
  QVDAVMkcol(DAVSessionRef session, std::string_view path, LockToken token);

  static std::shared_ptr<QVDAVMkcol> mkcolRequestWithSession(DAVSessionRef session, std::string_view path,
                                                             LockToken token) {
    return requestIn<QVDAVMkcol>(std::move(session), path, std::move(token));
  }

 protected:
  void finalizeOperation() override;
};

/// Makes a collection and its missing parents. Fails as not modified; its responses tell how each path has fared.
class QVDAVMkpath : public OrvaneKitDAVMakePath {
 public:
  QVDAVMkpath(DAVSessionRef session, std::string_view path, LockToken token);

  static std::shared_ptr<QVDAVMkpath> mkpathRequestWithSession(DAVSessionRef session, std::string_view path,
                                                               LockToken token) {
    return requestIn<QVDAVMkpath>(std::move(session), path, std::move(token));
  }

 protected:
  void finalizeOperation() override { mapStatus({kNotModified}); }
};

/// Fails by `kWriteRules`.
class QVDAVDelete : public OrvaneKitDAVDelete {
 public:
  QVDAVDelete(DAVSessionRef session, std::string_view path, LockToken token);

  static std::shared_ptr<QVDAVDelete> deleteRequestWithSession(DAVSessionRef session, std::string_view path,
                                                               LockToken token) {
    return requestIn<QVDAVDelete>(std::move(session), path, std::move(token));
  }

 protected:
  void finalizeOperation() override { mapStatus(kWriteRules); }
};

/// What COPY and MOVE share. Both fail by `kWriteRules`. An empty destination is a mistake, for which their
/// factories answer a null pointer.
class QVDAVDestinationRequest : public OrvaneKitDAVRequest {
 protected:
  QVDAVDestinationRequest(DAVSessionRef session, std::string method, std::string_view sourcePath,
                          std::string_view destinationPath, const std::vector<LockToken>& tokens);

  void finalizeOperation() override { mapStatus(kWriteRules); }
};

class QVDAVCopy : public QVDAVDestinationRequest {
 public:
  QVDAVCopy(DAVSessionRef session, std::string_view sourcePath, std::string_view destinationPath, LockToken token)
      : QVDAVDestinationRequest(std::move(session), OrvaneKitDAVCopyMethod, sourcePath, destinationPath,
                                {std::move(token)}) {}

  static std::shared_ptr<QVDAVCopy> copyRequestWithSession(const DAVSessionRef& session, std::string_view sourcePath,
                                                           std::string_view destinationPath, const LockToken& token) {
    return unlessRefused([&] { return requestIn<QVDAVCopy>(session, sourcePath, destinationPath, token); });
  }
};

class QVDAVMove : public QVDAVDestinationRequest {
 public:
  QVDAVMove(DAVSessionRef session, std::string_view sourcePath, std::string_view destinationPath, LockToken sourceToken,
            LockToken destinationToken)
      : QVDAVDestinationRequest(std::move(session), OrvaneKitDAVMoveMethod, sourcePath, destinationPath,
                                {std::move(sourceToken), std::move(destinationToken)}) {}

  static std::shared_ptr<QVDAVMove> moveRequestWithSession(const DAVSessionRef& session, std::string_view sourcePath,
                                                           std::string_view destinationPath,
                                                           const LockToken& sourceToken,
                                                           const LockToken& destinationToken) {
    return unlessRefused(
        [&] { return requestIn<QVDAVMove>(session, sourcePath, destinationPath, sourceToken, destinationToken); });
  }
};

}  // namespace orvane
