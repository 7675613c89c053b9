// A large collection. Each run includes looking at every member and letting go of them all.
#include <algorithm>

#include "benchmarks/Benchmarks.h"
#include "benchmarks/Measurement.h"
#include "benchmarks/NeonClient.h"
#include "platform/Text.h"

namespace orvane::bench {
namespace {

constexpr char kFolder[] = "/Documents/many/";
constexpr std::ptrdiff_t kMemberCount = 10'000;

/// Each member holds its own name, so that its length tells whether the two belong together.
bool isMember(std::string_view path, std::int64_t length) { return length == std::ssize(lastPathComponent(path)); }

void listWith(QVVelloxSession& disk) {
  const Value members = resultOf(disk.listCollectionAtPath(kFolder));
  const auto isRight = [](const Value& member) {
    return isMember(member[kQVURI].asString(), member[kQVContentLength].integerValue());
  };
  require(std::ranges::count_if(members.asArray(), isRight) == kMemberCount, "The library's listing is wrong");
}

void listWith(NeonClient& neon) {
  const auto isRight = [](const NeonClient::Resource& member) { return isMember(member.path, member.length); };
  require(std::ranges::count_if(neon.list(serverPath(kFolder)), isRight) == kMemberCount, "neon's listing is wrong");
}

}  // namespace

void listing(const Site& site) {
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
}

}  // namespace orvane::bench
