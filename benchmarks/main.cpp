// Measures the library beside its peers. It fails when any work goes wrong, never because a target is missed.
#include <algorithm>
#include <iostream>
#include <span>
#include <vector>

#include "benchmarks/Benchmarks.h"
#include "benchmarks/Measurement.h"

using namespace orvane::bench;

namespace {

// Runs the benchmarks named on the command line, in the order given, or the whole table in its own
// order when no name is given. Two options are handled before that and print memory figures
// instead. The exit status is 0 after success, 1 after an exception and 2 after an unknown name.
struct Benchmark {
  std::string_view name;
  void (*run)(const Site&);
};

constexpr Benchmark kBenchmarks[] = {
    {"sync", synchronousTransfers}, {"async", asynchronousTransfers},
    {"download", largeDownload},    {"upload", largeUpload},
    {"listing", listing},           {"paced", pacedListing},
    {"queue", longQueue},           {"xmlrpc", xmlrpcReply},
    {"tracking", trackingStore},
};

int printUsage() {
  std::cerr << "usage: bench [NAME...]\nnames:";
  for (const Benchmark& benchmark : kBenchmarks) std::cerr << ' ' << benchmark.name;
  std::cerr << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) try {
  // The string_view makes this compare characters; two plain pointers would compare addresses.
  if (argc > 2 && argv[1] == std::string_view(kPeakMemoryOption)) {
    printPeakMemoryOfTransfer(std::stoi(argv[2]), argv[3]);
    return 0;
  }
  if (argc > 2 && argv[1] == std::string_view(kListingMemoryOption)) {
    printMemoryOfListing(std::stoi(argv[2]));
    return 0;
  }

  std::vector<Benchmark> chosen;
  for (const std::string_view name : std::span(argv + 1, argv + argc)) {
    const Benchmark* const benchmark = std::ranges::find(kBenchmarks, name, &Benchmark::name);
    // Names are checked before the site is made, so a mistyped one starts no server.
    if (benchmark == std::end(kBenchmarks)) return printUsage();
    chosen.push_back(*benchmark);
  }
  if (chosen.empty()) chosen.assign(std::begin(kBenchmarks), std::end(kBenchmarks));

  const Site site;
  printTableHead();
  for (const Benchmark& benchmark : chosen) benchmark.run(site);
  return 0;
} catch (const std::exception& error) {
  // The site is already destroyed here, since the locals of a function try block go before its
  // handler runs.
  std::cerr << error.what() << '\n';
  return 1;
}
