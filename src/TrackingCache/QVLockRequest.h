#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/async/OrvaneKitTQOperation.h>

namespace orvane {

class QVDAVLock;
class QVVelloxSession;

/// Takes a lock, and ends with its result and status. A path that is tracked, or has a tracked one under it, is locked
/// through the tracking session and the store is then refreshed, so that it is current while the lock is held. The
/// lock stands, and its token is remembered, even when that refresh fails or is aborted.
class QVLockRequest final : public OrvaneKitTQOperation {
 public:
  QVLockRequest(std::shared_ptr<QVVelloxSession> disk, bool isTracked, std::shared_ptr<QVDAVLock> lock)
      : _disk(std::move(disk)), _refreshes(isTracked), _lock(std::move(lock)) {}

  /// For a path on the server. Null without a session to send it in, and for an owner that XML cannot carry. Throws
  /// what the tracking store throws.
  static std::shared_ptr<QVLockRequest> create(std::shared_ptr<QVVelloxSession> disk, std::string_view uri,
                                               double duration, std::optional<std::string> owner);

  void dispatch() override;

 private:
  const std::shared_ptr<QVVelloxSession> _disk;
  const bool _refreshes;
  const std::shared_ptr<QVDAVLock> _lock;
};

}  // namespace orvane
