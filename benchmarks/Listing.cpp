// A large collection. Each run includes looking at every member and letting go of them all.
#include <algorithm>
#include <iostream>
#include <sstream>

#include "benchmarks/Benchmarks.h"
#include "benchmarks/Measurement.h"
#include "benchmarks/NeonClient.h"
#include "platform/Text.h"

namespace orvane::bench {
namespace {

constexpr char kFolder[] = "/Documents/many/";
constexpr std::ptrdiff_t kMemberCount = 10'000;
constexpr double kHighestBytesAMember = 1600;
constexpr double kHighestPeakAboveResult = 4;  // MiB

/// Each member holds its own name, so that its length tells whether the two belong together.
bool isMember(std::string_view path, std::int64_t length) { return length == std::ssize(lastPathComponent(path)); }

Value membersListedWith(QVVelloxSession& disk) {
  Value members = resultOf(disk.listCollectionAtPath(kFolder));
  const auto isRight = [](const Value& member) {
    return isMember(member[kQVURI].asString(), member[kQVContentLength].integerValue());
  };
  require(std::ranges::count_if(members.asArray(), isRight) == kMemberCount, "The library's listing is wrong");
  // The caller decides how long the result lives: the timed runs drop it at once, while the memory
  // measurement holds on to it.
  return members;
}

void listWith(QVVelloxSession& disk) { membersListedWith(disk); }

void listWith(NeonClient& neon) {
  const auto isRight = [](const NeonClient::Resource& member) { return isMember(member.path, member.length); };
  // Entries that are not right are passed over, not refused, because neon also lists the
  // collection itself. An entry without a length carries -1, which no name's length equals.
  require(std::ranges::count_if(neon.list(serverPath(kFolder)), isRight) == kMemberCount, "neon's listing is wrong");
}

}  // namespace

void printMemoryOfListing(int port) {
  const auto disk = openDisk(port);
  listWith(*disk);  // What the first listing sets up for the process, the connection say, is nobody's result.
  // Memory freed after the first listing is handed back before this reading. Otherwise the second
  // listing could reuse it and seem to hold less than it does.
  const double before = residentKiB();
  forgetPeakMemory();
  // The result must stay alive until `after` is read. With 20000 KiB before, a peak of 38000 and
  // 35000 after, the output is "15000 3000".
  const Value members = membersListedWith(*disk);
  const double peak = peakResidentKiB();
  const double after = residentKiB();
  std::cout << after - before << ' ' << peak - after << '\n';
}

void listing(const Site& site) {
  // The file `member-42.txt` holds those 13 characters, so the server must report a length of 13
  // for it.
  for (std::ptrdiff_t index = 0; index < kMemberCount; ++index) {
    const std::string name = concat("member-", index, ".txt");
    site.apache.write(serverPath(kFolder + name), name);
  }
  const auto disk = openDisk(site.apache.port());
  NeonClient neon(site.apache.port());
  compare({.work = "Listing 10,000 members",
           .measured = [&] { return secondsFor([&] { listWith(*disk); }); },
           .yardstickName = "neon",
           .yardstick = [&] { return secondsFor([&] { listWith(neon); }); },
           .highestRatio = 1.15});

  // The new process lists the collection that was filled above, and its two figures are read in
  // the order in which `printMemoryOfListing` writes them.
  std::istringstream figures(outputOfRunWith({kListingMemoryOption, std::to_string(site.apache.port())}));
  double heldKiB = 0, peakAboveKiB = 0;
  require(bool(figures >> heldKiB >> peakAboveKiB), "The listing's memory cannot be read");
  // 15000 KiB held come to 1536 B a member.
  printMemoryRow("Listing 10,000 members, result a member", heldKiB * 1024 / kMemberCount, kHighestBytesAMember, " B");
  printMemoryRow("Listing 10,000 members, peak above result", peakAboveKiB / 1024, kHighestPeakAboveResult);
}

}  // namespace orvane::bench
