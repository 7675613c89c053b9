#include <gmock/gmock.h>

#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/fuzz/Targets.h"

namespace orvane {
namespace {

TEST(FuzzTargets, SurviveTheirSeeds) {
  for (const fuzz::Target& target : fuzz::kTargets) {
    const std::string folder = concat(ORVANEKIT_TESTS_FOLDER "/fuzz/seeds/", target.name, '/');
    const std::vector<std::string> seeds = enumerateTree(folder);
    EXPECT_FALSE(seeds.empty()) << folder;
    for (const std::string& seed : seeds) {
      EXPECT_NO_THROW(target.run(readFile(folder + seed).value())) << folder << seed;
    }
  }
}

}  // namespace
}  // namespace orvane
