#pragma once

#include <OrvaneKit/DAVRequest/BodyReaders.h>

#include "src/ServiceRequests/RequestMaking.h"

namespace orvane {

class QVVelloxSession;

/// Asks for the state of a resource and of those under it. Succeeds with 200, and with 304 when the versions among the
/// qualifiers are still current; fails as forbidden or not found, and by `kDAVErrorGeneral` when a 200 brings no whole
/// feed.
class QVTruthQuery final : public OrvaneKitDAVRequest {
 public:
  /// "TrackingKeys.h" describes the qualifiers.
  QVTruthQuery(DAVSessionRef session, std::string_view path, const Dictionary& qualifiers);

  /// On the tracking session of `disk`, for which it may block.
  static std::shared_ptr<QVTruthQuery> create(QVVelloxSession& disk, std::string_view path,
                                              const Dictionary& qualifiers);

  /// The truth entries, once the query has ended with a feed.
  const Array& result() const { return _entries; }

  bool wasNotModified() const;

 private:
  void finalizeOperation() override;
  void postOperation() override;
  std::optional<Data> decodedBody() const;

  const std::shared_ptr<OrvaneKit_DAVGetReader> _reader;
  Array _entries;
};

}  // namespace orvane
