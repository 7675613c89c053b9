#pragma once

#include <optional>
#include <string>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// The text that `value` holds; none for a value of another kind.
inline std::optional<std::string> textOf(const Value& value) {
  return value.ifString() ? std::optional(value.asString()) : std::nullopt;
}

}  // namespace orvane
