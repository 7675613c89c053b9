/*
 * Runs each fuzz target over its own folder of seeds as an ordinary test, so a reader that throws
 * on a known input fails here without a fuzzer. A second test gives handmade multistatus replies
 * to the reader, first whole and then cut into small pieces, and expects the same text each time.
 */
#include <gmock/gmock.h>

#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/platform/Encoding.h>

#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/fuzz/Targets.h"
#include "tests/harness/Repeated.h"

namespace orvane {
namespace {

TEST(FuzzTargets, SurviveTheirSeeds) {
  for (const fuzz::Target& target : fuzz::kTargets) {
    const std::string folder = concat(ORVANEKIT_TESTS_FOLDER "/fuzz/seeds/", target.name, '/');
    const std::vector<std::string> seeds = enumerateTree(folder);
    // Without this, a folder with no seeds would let the test pass with nothing run.
    EXPECT_FALSE(seeds.empty()) << folder;
    for (const std::string& seed : seeds) {
      EXPECT_NO_THROW(target.run(readFile(folder + seed).value())) << folder << seed;
    }
  }
}

TEST(FuzzTargets, ReadAMultiStatusAlikeInPiecesAndWhole) {
  const auto responses = [](int count) {
    std::string all;
    for (int index = 0; index < count; ++index) {
      // Each response holds a two-byte UTF-8 character and an entity, so small pieces cut through
      // the middle of both.
      append(all, "<D:response><D:href>/ann/f\xC3\xA9-", index, "</D:href><D:propstat><D:prop><D:getcontentlength>",
             index,
             "</D:getcontentlength><x:n xmlns:x='urn:x:'>a&amp;b</x:n></D:prop>"
             "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n");
    }
    return all;
  };
  const std::string good = responses(40);
  const std::string declaration = "<?xml version='1.0'?>\n";
  const std::string opening = declaration + "<D:multistatus xmlns:D='DAV:'>";
  const std::string closing = "</D:multistatus>\n";
  const std::string utf16 = encodeText(opening + good + closing, Encoding::utf16).value();

  const struct {
    std::string reply;
    bool fails;
  } cases[] = {
      {opening + good + closing, false},
      {utf16, false},
      {declaration + "<!DOCTYPE D:multistatus [<!ENTITY e 'x'>]><D:multistatus xmlns:D='DAV:'>" + responses(2) +
           "<D:response><D:href>/&e;</D:href></D:response>" + closing,
       false},
      {"<html xmlns:D='DAV:'><body>" + responses(2) + "</body></html>", false},
      {opening + closing, false},
      {opening + good, true},
      {opening + good + "<D:response><D:href>/a</D:href>" + closing, true},
      {opening + good + test::repeated("<a>", 600) + test::repeated("</a>", 600) + closing, true},
      {opening + good + "<D:response><D:href>&undeclared;</D:href></D:response>" + closing, true},
      {opening + good + closing + "<after/>", true},
      {opening + good + "\xFF" + closing, true},
      {"", true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(&each - cases);
    // One piece as long as the reply gives the result that the smaller pieces are compared with.
    const std::size_t whole[] = {each.reply.size()};
    const std::string read = fuzz::readMultiStatus(each.reply, whole);
    // A failed read is told by the error domain at the start of the text; the other cases must not
    // begin with it.
    EXPECT_EQ(read.starts_with(OrvaneKitDAVErrorDomain), each.fails) << read.substr(0, 100);
    // A list of one size cuts the reply evenly. The odd sizes also split the two-byte units of the
    // UTF-16 reply.
    for (const std::size_t size : {1, 2, 3, 5, 7, 11, 13}) {
      const std::size_t pieces[] = {size};
      EXPECT_EQ(fuzz::readMultiStatus(each.reply, pieces), read) << size;
    }
  }
}

}  // namespace
}  // namespace orvane
