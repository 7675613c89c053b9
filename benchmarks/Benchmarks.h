// Each benchmark prints its rows of the table, and throws when any of its work fails or gives a wrong result.
#pragma once

#include "benchmarks/Site.h"

namespace orvane::bench {

void synchronousTransfers(const Site& site);
void asynchronousTransfers(const Site& site);
void longQueue(const Site& site);
void largeDownload(const Site& site);
void largeUpload(const Site& site);
void listing(const Site& site);
void pacedListing(const Site& site);
void xmlrpcReply(const Site& site);
void trackingStore(const Site& site);

/// With this option, a port and perhaps a file, the program does nothing but `printPeakMemoryOfTransfer`.
inline constexpr char kPeakMemoryOption[] = "--peak-memory";

/// Uploads `file` as the large resource, or without one downloads that, and prints the process's peak in KiB.
void printPeakMemoryOfTransfer(int port, const char* file);

/// With this option and a port, the program does nothing but `printMemoryOfListing`.
inline constexpr char kListingMemoryOption[] = "--listing-memory";

/// Lists the large collection and prints, in KiB, what its result holds and how far the call's peak lay above that.
void printMemoryOfListing(int port);

}  // namespace orvane::bench
