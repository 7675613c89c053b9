// Dates, URLs, encodings and UUIDs.
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <OrvaneKit/platform/Date.h>
#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/platform/URL.h>

#include "platform/UUID.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

using namespace std::string_literals;

TEST(Date, WritesAndReadsBothTextForms) {
  const std::tuple<double, const char*, const char*> cases[] = {
      {784111777, "Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06T08:49:37Z"},
      {-1, "Wed, 31 Dec 1969 23:59:59 GMT", "1969-12-31T23:59:59Z"},
      {951782400, "Tue, 29 Feb 2000 00:00:00 GMT", "2000-02-29T00:00:00Z"},
      {4102444800, "Fri, 01 Jan 2100 00:00:00 GMT", "2100-01-01T00:00:00Z"},
  };
  for (const auto& [seconds, http, iso] : cases) {
    // The fraction is dropped towards the past, also before 1970: -1 + 0.75 is -0.25, which must
    // give 23:59:59 and not midnight.
    EXPECT_EQ(Date(seconds + 0.75).httpText(), http);
    EXPECT_EQ(Date(seconds + 0.75).isoText(), iso);
    EXPECT_EQ(Date::fromHTTPText(http), Date(seconds)) << http;
    EXPECT_EQ(Date::fromISOText(iso), Date(seconds)) << iso;
  }
  // Dates out of range stop at the first and last second that a year of four digits can express.
  EXPECT_EQ(Date(1e300).isoText(), "9999-12-31T23:59:59Z");
  EXPECT_EQ(Date(-1e300).isoText(), "0000-01-01T00:00:00Z");
}

TEST(Date, RefusesWhatIsNoDate) {
  // Both readers get each text. 1900 was no leap year, and "-6" would pass a number reader that
  // accepts signs.
  for (const char* text : {"", "1900-02-29T00:00:00Z", "1994-13-06T08:49:37Z", "1994-11-06T24:00:00Z",
                           "1994-11-06T08:49:37", "1994-11--6T08:49:37Z", "Sun, 06 Nox 1994 08:49:37 GMT",
                           "Sun, 31 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 CET"}) {
    EXPECT_FALSE(Date::fromISOText(text) || Date::fromHTTPText(text)) << text;
  }
  // In a single byte, 257 would wrap to 1 and pass for January.
  EXPECT_FALSE(Date::fromComponents({.month = 257}));
}

TEST(URL, TellsItsParts) {
  // The first colon ends the user, so the password keeps its own. Escapes are decoded after the
  // split, which is why %40 and %2F cannot move a boundary. The request target keeps them as
  // written and leaves out the fragment.
  const URL url = URL::parse("HTTPS://a%40b:p:%2F@[::1]:8443/x%20y/é|[1]/?q=%26é?#top").value();
  EXPECT_EQ(url.scheme(), "https");
  EXPECT_EQ(url.user(), "a@b");
  EXPECT_EQ(url.password(), "p:/");
  EXPECT_EQ(url.host(), "::1");
  EXPECT_EQ(url.port(), 8443);
  EXPECT_EQ(url.path(), "/x y/é|[1]/");
  EXPECT_EQ(url.requestTarget(), "/x%20y/é|[1]/?q=%26é?");
  EXPECT_EQ(url.fragment(), "top");

  // A colon without digits names no port, and an empty path is requested as "/".
  const URL bare = URL::parse("http://host:").value();
  EXPECT_FALSE(bare.user() || bare.port() || bare.query() || bare.fragment());
  EXPECT_EQ(bare.requestTarget(), "/");
  EXPECT_EQ(URL::parse("/a:b@c").value().path(), "/a:b@c");
}

TEST(URL, RefusesMalformedTexts) {
  // Among these are a line break that would begin a new header, escapes that are cut short or
  // signed, and 65536, one above the highest port.
  for (const char* text :
       {"", "/a b", "/a\r\nX:1", "/%", "/%4", "/%4g", "/%-1", "://h/", "http://h:65536/", "http://h:-0/",
        "http://h:8o/", "http://[::1/", "http://[h]/", "http://[::1]x/", "http://::1/", "http://a\\b/", "http://u@/"}) {
    EXPECT_FALSE(URL::parse(text)) << text;
  }
}

TEST(URL, ResolvesReferences) {
  const URL base = URL::parse("http://a/b/c/d;p?q").value();
  // The reference replaces what follows the last slash of the base path. "../../../g" climbs
  // further than the two folders allow and stops at the root, an empty segment survives, and dots
  // inside a query mean nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {".", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../../../g", "http://a/g"},
      {"g//h/../i", "http://a/b/c/g//i"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
  };
  for (const auto& [reference, expected] : cases) EXPECT_EQ(base.resolve(reference).value().text(), expected);
  EXPECT_EQ(URL::parse("http://a")->resolve("g").value().text(), "http://a/g");
  // Without its dot segment the path begins with two slashes, and must not be taken for a host
  // when read again.
  EXPECT_EQ(URL::parse("/a")->resolve("/.//elsewhere").value().host(), "");
  EXPECT_FALSE(base.resolve("a b"));
}

TEST(Encoding, NamesAndConvertsEveryEncoding) {
  const std::string text(40'000, 'a');
  // Relies on the values running from 1 to big5 without a gap; an encoding added behind big5 is
  // not covered until this bound moves.
  for (int number = 1; number <= static_cast<int>(Encoding::big5); ++number) {
    const auto encoding = static_cast<Encoding>(number);
    EXPECT_EQ(encodingNamed(ianaName(encoding).value()), encoding);
    EXPECT_TRUE(decodeText(encodeText(text, encoding).value(), encoding) == text) << *ianaName(encoding);
  }
  EXPECT_EQ(encodingNamed("LATIN1"), Encoding::isoLatin1);
  EXPECT_EQ(encodingNamed(""), Encoding::invalid);
  EXPECT_FALSE(ianaName(Encoding::invalid) || encodeText("a", Encoding::invalid) || decodeText("a", Encoding::invalid));
}

TEST(Encoding, FailsOrSubstitutesForWhatItCannotHold) {
  EXPECT_EQ(encodeText("é€", Encoding::isoLatin1), std::nullopt);
  // The euro sign, the invalid byte and the four-byte emoji each become one substitute.
  EXPECT_EQ(encodeText("é€\xFF😀.", Encoding::isoLatin1, '?'), "\xE9?\?\?.");
  // The text has to end with the escape sequence that switches back to ASCII.
  EXPECT_EQ(encodeText("日", Encoding::iso2022JP), "\x1B$BF|\x1B(B");
  EXPECT_EQ(decodeText("\xE9", Encoding::isoLatin1), "é");
  EXPECT_EQ(decodeText("\xE9", Encoding::ascii), std::nullopt);
}

TEST(Encoding, MarksAndHeedsTheByteOrder) {
  // Written little-endian behind its mark; the emoji, U+1F600, becomes the surrogates D83D and
  // DE00.
  EXPECT_EQ(encodeText("a😀", Encoding::utf16), "\xFF\xFE\x61\0\x3D\xD8\0\xDE"s);
  EXPECT_EQ(decodeText("\xFE\xFF\0a"s, Encoding::utf16), "a");
  // Without a mark the bytes are read as big-endian.
  EXPECT_EQ(decodeText("\0a"s, Encoding::utf16), "a");
  // Three bytes leave half a unit over.
  EXPECT_EQ(decodeText("\0a\0"s, Encoding::utf16), std::nullopt);
}

TEST(Encoding, KnowsTheBoundsOfUTF8) {
  std::string text;
  // The values lie on both sides of each change in encoded length. The last two, a surrogate and a
  // number past the end of Unicode, become U+FFFD.
  for (const char32_t codePoint : {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF, 0xD800, 0x110000}) {
    appendCodePoint(text, codePoint);
  }
  EXPECT_EQ(text, "\x7F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF\uFFFD\uFFFD");
  EXPECT_TRUE(isValidUTF8(text));
  // In order: a lone continuation byte, a cut sequence, a wrong second byte, two overlong forms, a
  // surrogate, and a value above 10FFFF.
  for (const char* bytes : {"\x80", "\xC3", "\xC3(", "\xC0\xAF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(isValidUTF8(bytes) || decodeText(bytes, Encoding::utf8) || encodeText(bytes, Encoding::utf32));
  }
}

TEST(UUID, NeverRepeatsEvenInAForkedChild) {
  std::set<std::string> made;
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(made.insert(makeUUID()).second);
  EXPECT_THAT(made, testing::Each(
                        testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));

  // UUIDs were made before the fork, so a generator that keeps state in memory would hand it to
  // the child, and both processes would make the same next one.
  const TemporaryFolder folder;
  const pid_t child = fork();
  if (child == 0) {
    folder.write("child", makeUUID());
    // Leaves without running destructors or exit handlers, so the folder remains for the parent to
    // read.
    _exit(0);
  }
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_NE(folder.read("child").value(), makeUUID());
}

}  // namespace
}  // namespace orvane::test
