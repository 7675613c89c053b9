#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// A truth entry, with the members that decide where it applies read out. Those of the wrong kind count as absent.
struct TruthEntry {
  /// `dictionary` must outlive the entry.
  explicit TruthEntry(const Value& dictionary);

  const Value& operator[](std::string_view key) const { return (*members)[key]; }

  const Value* members;
  std::string_view guid;                ///< Empty when absent.
  std::optional<std::string> location;  ///< In standard form.
  std::size_t depth;                    ///< The location's number of components; without one, more than any has.
};

}  // namespace orvane
