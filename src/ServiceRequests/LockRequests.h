// The service's requests that take, refresh and give up a lock. "RequestMaking.h" tells what they have in common.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <OrvaneKit/DAVRequest/LockMethods.h>

#include "src/ServiceRequests/RequestMaking.h"

namespace orvane {

/// A lock that is asked for `duration` seconds. It ends as `OrvaneKitDAVLock` does.
class QVDAVLock : public OrvaneKitDAVLock {
 public:
  QVDAVLock(DAVSessionRef session, std::string_view path, double duration, std::optional<std::string> owner);
  QVDAVLock(DAVSessionRef session, std::string_view path, const Relock& relock, double duration);

  static std::shared_ptr<QVDAVLock> lockRequestWithSession(DAVSessionRef session, std::string_view path,
                                                           double duration,
                                                           std::optional<std::string> owner = std::nullopt) {
    return requestIn<QVDAVLock>(std::move(session), path, duration, std::move(owner));
  }
  static std::shared_ptr<QVDAVLock> relockRequestWithSession(DAVSessionRef session, std::string_view path,
                                                             std::string lockToken, double duration) {
    return requestIn<QVDAVLock>(std::move(session), path, Relock{std::move(lockToken)}, duration);
  }

  double lockDuration() const { return _lockDuration; }

  /// Called at the end of a refresh that the server answers with 412, since it holds no lock for the token (RFC 4918,
  /// 9.10.2), with that token. Set it before the refresh is dispatched.
  void setTokenIsUnknownHandler(std::function<void(const std::string&)> handler) {
    _tokenIsUnknown = std::move(handler);
  }

 protected:
  void postOperation() override;

 private:
  const double _lockDuration;
  const std::optional<std::string> _refreshedToken;
  std::function<void(const std::string&)> _tokenIsUnknown;
};

/// Fails by `kWriteRules`.
class QVDAVUnlock : public OrvaneKitDAVUnlock {
 public:
  QVDAVUnlock(DAVSessionRef session, std::string_view path, std::string_view lockToken)
      : OrvaneKitDAVUnlock(std::move(session), path, lockToken), _lockToken(lockToken) {}

  static std::shared_ptr<QVDAVUnlock> unlockRequestWithSession(DAVSessionRef session, std::string_view path,
                                                               std::string_view lockToken) {
    return requestIn<QVDAVUnlock>(std::move(session), path, lockToken);
  }

  const std::string& lockToken() const { return _lockToken; }

 protected:
  void finalizeOperation() override { mapStatus(kWriteRules); }

 private:
  const std::string _lockToken;
};

}  // namespace orvane
