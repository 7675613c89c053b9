#include <gmock/gmock.h>

#include <OrvaneKit/Support/CollectionAdditions.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/Support/URLAdditions.h>

namespace orvane::test {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

URL url(std::string_view text) { return URL::parse(text).value(); }

TEST(StringAdditions, QuotesForXML) {
  EXPECT_EQ(OrvaneKitstringByXMLQuoting("<a b=\"'\">&amp; é"), "&lt;a b=&quot;'&quot;&gt;&amp;amp; é");
}

TEST(StringAdditions, QuotesAndUnquotesForURLs) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a b/c?d=e&f+g", "/a%20b/c%3Fd%3De%26f%2Bg"},
      {"/%41#é[]\"", "/%2541%23%C3%A9%5B%5D%22"},
      {"-_.!~*'();/:@$,", "-_.!~*'();/:@$,"},
      {"/a?wsc=1?wsc=2", "/a?wsc=1%3Fwsc%3D2"},
      {"/$transform=1/$transform=2", "/$transform=1/$transform%3D2"},
  };
  for (const auto& [path, quoted] : cases) {
    EXPECT_EQ(OrvaneKitstringByURLQuoting(path), quoted);
    EXPECT_EQ(OrvaneKitstringByURLUnquoting(quoted), path);
  }
  EXPECT_EQ(OrvaneKitstringByURLQuotingWithCharactersToEscape("a/b?c", "/c"), "a%2Fb?%63");
  for (const char* text : {"%20 100%", "%20%zz", "%20%E9"}) EXPECT_EQ(OrvaneKitstringByURLUnquoting(text), text);
}

TEST(StringAdditions, AnalysesMediaTypes) {
  EXPECT_EQ(OrvaneKitmimeAnalysis(" text/html ; a=\"x;charset=latin1\"; CharSet = \"utf-8\""),
            (Dictionary{{"DAVMimeTypeInfo", "text/html"},
                        {"DAVMimeTypeMajorInfo", "text"},
                        {"DAVMimeTypeMinorInfo", "html"},
                        {"DAVStringEncodingInfo", static_cast<int>(Encoding::utf8)}}));
  EXPECT_EQ(OrvaneKitmimeAnalysis("html; =a/b; charset=utf-8"), (Dictionary{{"DAVMimeTypeMinorInfo", "html"}}));
  EXPECT_EQ(OrvaneKitmimeAnalysis("text/;charset="), (Dictionary{{"DAVMimeTypeMajorInfo", "text"}}));
}

TEST(URLAdditions, BuildsURLs) {
  EXPECT_EQ(OrvaneKitURLWithDirtyString(" http://h/a b\r\n"), url("http://h/a%20b"));
  EXPECT_EQ(OrvaneKitURLWithScheme("https", "h", 443), url("https://h/"));
  EXPECT_EQ(OrvaneKitURLWithScheme("https", "h", 80, "/a?b"), url("https://h:80/a?b"));
  EXPECT_EQ(OrvaneKitURLWithScheme("http", "h", 0, "@elsewhere/"), url("http://h/@elsewhere/"));
  EXPECT_FALSE(OrvaneKitURLWithScheme("http", "h", -1));
}

TEST(URLAdditions, QuotesTheURIOnlyBeforeAQuery) {
  EXPECT_EQ(OrvaneKituri(url("http://h/a%20b/")), "/a b/");
  EXPECT_EQ(OrvaneKituri(url("http://h/a%20b+?c=%20")), "/a%20b%2B?c=%20");
  EXPECT_EQ(OrvaneKituri(url("http://h")), std::nullopt);
}

TEST(URLAdditions, ChangesCredentialsAndStillNamesTheSameResource) {
  const URL full = url("http://a%40b:secret@[::1]:8080/%2541%23%3F?q#top");
  EXPECT_EQ(OrvaneKitURLWithoutUsername(full).text(), "http://[::1]:8080/%2541%23%3F?q");
  EXPECT_EQ(OrvaneKitURLWithoutPassword(full).text(), "http://a%40b@[::1]:8080/%2541%23%3F?q");
  EXPECT_EQ(OrvaneKitURLWithUsername(url("http://u@h:80/%25%23%3F"), "").text(), "http://h/%25%23%3F");
  EXPECT_EQ(OrvaneKitURLWithoutPassword(url("//u:secret@h/")).password(), std::nullopt);
  EXPECT_EQ(OrvaneKitURLWithoutPassword(url("http://h:80#top")).text(), "http://h:80#top");
  EXPECT_EQ(OrvaneKitURLWithUsername(url("HTTP://old@h/"), "?wsc=:/").text(), "HTTP://%3Fwsc=%3A%2F@old@h/");
  EXPECT_EQ(OrvaneKitURLWithUsername(url("/path"), "u").text(), "/path");
}

TEST(CollectionAdditions, HashesUpToAZeroByte) {
  EXPECT_EQ(sha1Hash({}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(sha1Hash("abc\0def"s), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(CollectionAdditions, SearchesAndCompares) {
  EXPECT_FALSE(containsString("Orvane", "VAN"));
  EXPECT_TRUE(containsString("Orvane", "VAN", {.caseInsensitive = true}));
  EXPECT_FALSE(containsString("Orvane", "ane", {.anchored = true}));
  EXPECT_TRUE(containsString("Orvane", "ane", {.anchored = true, .backwards = true}));

  const auto arrays = changesFromArray({3, "b", 1}, {"b", "c"});
  EXPECT_EQ(arrays.addedObjects, (Array{3, 1}));
  EXPECT_EQ(arrays.removedObjects, Array{"c"});
  const auto sets = changesFromSet({"a", "b"}, {"b", "c"});
  EXPECT_THAT(sets.addedObjects, ElementsAre("a"));
  EXPECT_THAT(sets.removedObjects, ElementsAre("c"));

  const Dictionary dictionary{{"z", 1}, {"y", 2}, {"x", 2}};
  EXPECT_EQ(keyForObject(dictionary, 2), "y");
  EXPECT_FALSE(containsObject(dictionary, "2"));
}

}  // namespace
}  // namespace orvane::test
