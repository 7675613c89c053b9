#pragma once

#include <memory>
#include <string>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

namespace orvane {

class QVTrackingCache;
class QVVelloxSession;

/// Refreshes a tracking store with a truth query for each tracked path. It is never sent itself. It ends with the
/// status and the error of a query that fails, and then leaves the store as it was; with `kQVErrorGeneral` when the
/// store cannot be read or written; and else with 200, or with no status when nothing is tracked.
class QVChangesRequest final : public OrvaneKitDAVRequest {
 public:
  QVChangesRequest(std::shared_ptr<QVVelloxSession> disk, std::shared_ptr<QVTrackingCache> trackingCache);

  void dispatch() override;

  /// The store's change records, once the request has succeeded.
  const Array& result() const { return _changes; }

 private:
  struct Answers;

  void refresh();

  /// Adds what the server says of `path` to `answers`. False when the refresh cannot go on.
  bool ask(const std::string& path, Answers& answers);

  const std::shared_ptr<QVVelloxSession> _disk;
  const std::shared_ptr<QVTrackingCache> _trackingCache;
  Array _changes;
};

}  // namespace orvane
