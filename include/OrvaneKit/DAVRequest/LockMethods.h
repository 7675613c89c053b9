// The requests that take, refresh and give up a lock. `DAVMethodRequest` tells what they have in common.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/DAVRequest/DAVMethodRequest.h>
#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>

namespace orvane {

/// Takes or refreshes an exclusive write lock on a resource and all below it, for an hour (RFC 4918, 9.10). Succeeds
/// with 200 or 201; fails as not found or locked, by a dependency when a member is locked, and with `kDAVErrorGeneral`
/// when the body of a 200 or 201 is no XML document whose root is a "DAV:prop".
class ORVANE_EXPORT OrvaneKitDAVLock : public DAVMethodRequest {
 public:
  /// The lock to refresh.
  struct Relock {
    std::string lockToken;
  };

  /// Without an owner it is the session's, or else "anonymous". Throws `InvalidArgumentException` for an owner that XML
  /// cannot carry.
  OrvaneKitDAVLock(Session session, DAVResource resource, std::optional<std::string> owner = std::nullopt);
  OrvaneKitDAVLock(Session session, DAVResource resource, const Relock& relock);

  static std::shared_ptr<OrvaneKitDAVLock> lockRequestWithURL(const URL& url,
                                                              std::optional<std::string> owner = std::nullopt) {
    return withURL<OrvaneKitDAVLock>(url, std::move(owner));
  }
  static std::shared_ptr<OrvaneKitDAVLock> lockRequestWithSession(Session session, DAVResource resource,
                                                                  std::optional<std::string> owner = std::nullopt) {
    return withSession<OrvaneKitDAVLock>(std::move(session), std::move(resource), std::move(owner));
  }
  static std::shared_ptr<OrvaneKitDAVLock> relockRequestWithURL(const URL& url, std::string lockToken) {
    return withURL<OrvaneKitDAVLock>(url, Relock{std::move(lockToken)});
  }
  static std::shared_ptr<OrvaneKitDAVLock> relockRequestWithSession(Session session, DAVResource resource,
                                                                    std::string lockToken) {
    return withSession<OrvaneKitDAVLock>(std::move(session), std::move(resource), Relock{std::move(lockToken)});
  }

  /// What the server has granted, as `OrvaneKit_DAVLockBodyReader` tells it.
  std::optional<std::string> lockToken() const { return _reader->lockToken(); }
  int lockTimeout() const { return _reader->lockTimeout(); }

  /// The paths whose locks stood in the way.
  std::vector<std::string> dependenciesList() const { return responsePaths(*this, 423); }

 protected:
  void finalizeOperation() override;

 private:
  void initForLocking();

  std::shared_ptr<OrvaneKit_DAVLockBodyReader> _reader;
};

/// Gives up a lock (RFC 4918, 9.11). Succeeds with 200 or 204; fails as not found.
class ORVANE_EXPORT OrvaneKitDAVUnlock : public DAVMethodRequest {
 public:
  OrvaneKitDAVUnlock(Session session, DAVResource resource, std::string_view lockToken);

  static std::shared_ptr<OrvaneKitDAVUnlock> unlockRequestWithURL(const URL& url, std::string_view lockToken) {
    return withURL<OrvaneKitDAVUnlock>(url, lockToken);
  }
  static std::shared_ptr<OrvaneKitDAVUnlock> unlockRequestWithSession(Session session, DAVResource resource,
                                                                      std::string_view lockToken) {
    return withSession<OrvaneKitDAVUnlock>(std::move(session), std::move(resource), lockToken);
  }

 protected:
  void finalizeOperation() override;
};

}  // namespace orvane
