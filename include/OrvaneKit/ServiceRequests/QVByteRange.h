#pragma once

#include <cstdint>

namespace orvane {

/// A run of a resource's bytes. It must hold at least one, and lie below 2^63.
struct QVByteRange {
  std::uint64_t location = 0;
  std::uint64_t length = 0;
};

}  // namespace orvane
