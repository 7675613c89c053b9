#pragma once

#include <optional>

#include <OrvaneKit/TrackingCache/TrackingKeys.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// What names one state of one resource in the conditions of a request.
struct ResourceVersion {
  /// None unless `info` has all three.
  static std::optional<ResourceVersion> in(const Dictionary& info) {
    ResourceVersion version{info[kQVGuid], info[kQVContentVersion], info[kQVPropertiesVersion]};
    if (version.guid.isNone() || version.content.isNone() || version.properties.isNone()) return std::nullopt;
    return version;
  }

  Value guid;
  Value content;
  Value properties;
};

}  // namespace orvane
