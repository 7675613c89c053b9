#pragma once

#include <vector>

#include "src/TrackingCache/QVTrackingCollection.h"
#include "src/TrackingCache/RemovalRecords.h"
#include "src/TrackingCache/TruthEntry.h"

namespace orvane {

/// Applies `entries` to the tree, and answers whether none was skipped. Only then is what they do not name deleted at
/// and under `completePaths`; otherwise these are marked incomplete. A resource that has lost its place to another, and
/// got no new one, is always removed.
bool applyEntries(const std::vector<TruthEntry>& entries, bool createChangeReceipts, const Set& completePaths,
                  QVTrackingCollection& root, RemovalRecords& removals);

}  // namespace orvane
