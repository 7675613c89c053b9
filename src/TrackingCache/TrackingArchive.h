// A tracking store as bytes. The first object of its keyed archive holds a write stamp, the tracked paths and the
// references to the root and the removed nodes. The nodes follow, each after its parent.
#pragma once

#include <cstddef>

#include "src/TrackingCache/TrackingStore.h"

namespace orvane {

/// This many bytes at the start of an archive include its write stamp, which no other archive has.
inline constexpr std::size_t kStampedLength = 128;

/// Throws `InvalidArgumentException` for properties that cannot be archived.
Data archiveStore(const TrackingStore& store);

/// The bytes need not be trusted. Throws `InvalidArchiveException` unless they hold a consistent store.
TrackingStore unarchiveStore(Data archive);

/// A copy for people to read, in the form of a strings file.
void describeStore(const TrackingStore& store, const TextSink& write);

}  // namespace orvane
