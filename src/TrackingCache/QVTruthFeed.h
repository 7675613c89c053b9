#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// The Atom feed (RFC 4287) in which the service tells the state of a resource and of those under it.
class QVTruthFeed {
 public:
  explicit QVTruthFeed(std::string_view data);

  /// The truth entries, in the feed's order; what the feed element says of itself is not among them. None unless the
  /// document is a whole feed, since whatever a partial list lacks would pass for removed.
  const std::optional<Array>& resources() const& { return _resources; }
  std::optional<Array> resources() && { return std::move(_resources); }

 private:
  /// Takes the feed for one in `feedNamespace`, and answers the namespace that it turns out to have.
  std::optional<std::string> read(std::string_view data, std::string_view feedNamespace);

  std::optional<Array> _resources;
};

}  // namespace orvane
