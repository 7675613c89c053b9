/*
 * Parses small feeds held in strings and compares the entries that come out, in content and order.
 * A result is either the whole list or nothing, so a broken feed is told apart from an empty one.
 * The harness wraps the entries in a feed element where a test does not write its own.
 */
#include <gmock/gmock.h>

#include <OrvaneKit/TrackingCache/TrackingKeys.h>

#include "src/TrackingCache/QVTruthFeed.h"
#include "tests/harness/TruthFeeds.h"

namespace orvane::test {
namespace {

TEST(TruthFeed, EachElementGoesToItsMember) {
  // Some values are worth tracing: "a%2520b" is decoded twice, to "a%20b" and then "a b"; "0x10"
  // is read as hexadecimal 16 and "010" as octal 8; a GUID starts after the first "urn:uuid:"; of
  // two equal property names the later wins.
  const std::pair<std::string, Dictionary> cases[] = {
      {"<title>a</title> text <bare xmlns=''>b</bare>", {}},
      {"<link href='/alice/x'/><link href='http://h/alice/a%2520b/'/>", {{kQVLocation, "/a b/"}}},
      {"<link href='http://h/alice'/>", {{kQVLocation, "/"}}},
      {"<link/><link href='%zz'/><link href='http://h'/>", {}},
      {"<id>\n x:urn:uuid:12urn:uuid:34\n</id>", {{kQVGuid, "12urn:uuid:34"}}},
      {"<Q:id>plain</Q:id>", {{kQVGuid, "plain"}}},
      {"<Q:version content='0x10' props='010'/>", {{kQVContentVersion, 16}, {kQVPropertiesVersion, 8}}},
      {"<Q:version props='none'/>", {{kQVPropertiesVersion, 0}}},
      {"<Q:iscollection>2</Q:iscollection><Q:clientid>c</Q:clientid>", {{kQVIsCollection, false}, {kQVClientId, "c"}}},
      {"<p xmlns='u'>1</p><version xmlns='u'>v</version><p xmlns='u'>2</p><Q:other>o</Q:other>",
       {{kQVProperties, Dictionary{{"u", Dictionary{{"p", "2"}, {"version", "v"}}},
                                   {QVTruthFeedNamespaceURI, Dictionary{{"other", "o"}}}}}}},
  };
  for (auto [elements, expected] : cases) {
    // An entry without properties still has an empty dictionary of them.
    if (!expected.contains(kQVProperties)) expected.set(kQVProperties, Dictionary());
    const std::string feed = feedOf(concat("<id>the feed's own</id><entry>", elements, "</entry>"));
    EXPECT_EQ(QVTruthFeed(feed).resources(), Array{expected}) << elements;
  }
}

TEST(TruthFeed, TheRootsNamespaceHoldsNoProperties) {
  // The title shares the root's namespace and is left out, while p has its own and is kept.
  const QVTruthFeed feed("<feed xmlns='old'><entry><title>t</title><p xmlns='u'>1</p></entry></feed>");
  EXPECT_EQ(feed.resources().value().at(0)[kQVProperties], Value(Dictionary{{"u", Dictionary{{"p", "1"}}}}));
}

TEST(TruthFeed, NoPrefixOfAFeedGivesEntries) {
  const std::string feed = feedOf(feedEntry("1", "/a") + feedEntry("2", "/b"));
  // This includes cuts just after the first complete entry, which must not yield that entry alone.
  for (std::size_t length = 0; length < feed.size(); ++length) {
    ASSERT_FALSE(QVTruthFeed(feed.substr(0, length)).resources()) << length;
  }
  EXPECT_EQ(QVTruthFeed(feed).resources().value().size(), 2u);
}

TEST(TruthFeed, ALongFeedKeepsItsOrder) {
  constexpr int kCount = 100'000;
  std::string entries;
  for (int number = 0; number < kCount; ++number) append(entries, "<entry><id>", number, "</id></entry>");
  const Array resources = QVTruthFeed(feedOf(entries)).resources().value();
  ASSERT_EQ(resources.size(), std::size_t{kCount});
  // Each GUID is the entry's position, so a lost or swapped entry shows at once.
  for (int number = 0; number < kCount; ++number) ASSERT_EQ(resources[number][kQVGuid].integerValue(), number);
}

}  // namespace
}  // namespace orvane::test
