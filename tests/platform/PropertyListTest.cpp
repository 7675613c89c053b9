/*
 * Runs property lists in the XML form and the old text form through readPropertyList and compares
 * the resulting Value trees with ones built by hand. Other tests write values, read them back and
 * expect equality, or pin the written layout down to its tabs and line ends. Bad input must give a
 * none value together with a reason that names the line. The last test follows a value through the
 * preferences file, where a write and a later damaged file both take effect only at
 * synchronizePreferences.
 */
#include <gmock/gmock.h>

#include <limits>

#include <OrvaneKit/platform/Encoding.h>

#include "platform/PropertyList.h"
#include "platform/Text.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/Preferences.h"
#include "tests/harness/Repeated.h"

namespace orvane::test {
namespace {

using testing::HasSubstr;

/// Only what both forms can hold.
Dictionary awkwardEntries() {
  // The explicit length keeps the zero byte, at which a plain literal would end. The digit right
  // behind the emoji catches a reader that takes more than four hexadecimal digits from an escape,
  // and the quotes, comment openers and "]]>" are text that must not end or open anything.
  return {{"", ""},
          {"a \"b\" = <c>;", " &amp; ]]> \\U0041 // /* \r\n\t"},
          {"é", "€ and 😀1"},
          {"bytes", Data(std::string("\0\xFF\x10", 3))},
          {"nested", Array{Dictionary(), Array(), Data(), Dictionary{{"k", "v"}}}}};
}

Value nestedArrays(int depth) {
  // With parentheses Array(1, list) means one element that is a copy of list, whereas braces would
  // put the number 1 and the list side by side. nestedArrays(2) is therefore ((core)).
  Value list = "core";
  for (int i = 0; i < depth; ++i) list = Array(1, list);
  return list;
}

TEST(PropertyList, ReadsXML) {
  // Blanks count inside a string but not around numbers or within data. The comment and the CDATA
  // section must not split the string, so its four parts join to " a<&b ". 0x1F is 31, and the
  // Base64 text Zm9vYmE=, broken over two lines, is "fooba". The date lies one day and one second
  // after the start of 1970, hence 86400 + 1.
  constexpr char kDocument[] = R"(<?xml version="1.0"?>
    <!DOCTYPE plist SYSTEM "http://orvane.example/list.dtd">
    <plist version="1.0"><dict>
      <key>text</key> <string> a&lt;<!-- no --><![CDATA[&b]]> </string>
      <key>numbers</key> <array><integer> -7 </integer><integer>0x1F</integer><real>+2.5e1</real></array>
      <key>flags</key> <array><true/><false/></array>
      <key>date</key> <date>1970-01-02T00:00:01Z</date>
      <key>data</key> <data> Zm9v
        YmE= </data>
    </dict></plist>)";
  const Value expected = Dictionary{{"text", " a<&b "},
                                    {"numbers", Array{-7, 31, 25.0}},
                                    {"flags", Array{true, false}},
                                    {"date", Date(86401)},
                                    {"data", Data("fooba")}};
  EXPECT_EQ(readPropertyList(kDocument), expected);
  // XML lets nothing but a byte order mark stand before its declaration, so the reader has to pass
  // over the line break itself.
  EXPECT_EQ(readPropertyList(concat("\xEF\xBB\xBF\n", kDocument)), expected);
  EXPECT_EQ(readPropertyList(encodeText(kDocument, Encoding::utf16).value()), expected);
  // A value counts without the plist element around it.
  EXPECT_EQ(readPropertyList("<data>QQ==</data>"), Data("A"));
}

TEST(PropertyList, ReadsTheOldStyle) {
  // The raw literal leaves the backslashes for the reader. Octal \157 is 111, the letter o, and
  // \Ud83d\Ude00 is a surrogate pair that makes one character. The comma before the closing
  // parenthesis adds no element, and -12 stays a string because this form has no numbers.
  constexpr char kText[] = R"(// a comment
    { path = /a/b.c; 'n' = -12; /* another */ list = (one, "t\"w\157\n", ); data = <4142 43>;
      "é" = "\U00e9\Ud83d\Ude00"; })";
  const Value expected = Dictionary{
      {"path", "/a/b.c"}, {"n", "-12"}, {"list", Array{"one", "t\"wo\n"}}, {"data", Data("ABC")}, {"é", "é😀"}};
  EXPECT_EQ(readPropertyList(kText), expected);
  EXPECT_EQ(readPropertyList(encodeText(kText, Encoding::utf16).value()), expected);
  // A leading "<" alone does not make the input XML, since hexadecimal data starts with it too.
  EXPECT_EQ(readPropertyList("<41 da>"), Data("A\xDA"));
}

TEST(PropertyList, ReadsBackWhatItWrites) {
  Dictionary entries = awkwardEntries();
  // XML 1.0 has no way to write these two characters, so the entry is added for the two text forms
  // only and is gone again before the XML round trip.
  entries.set("control", std::string("\0\x01", 2));
  EXPECT_EQ(readPropertyList(writeTextPropertyList(entries)), entries);
  EXPECT_EQ(readPropertyList(writeStringsFile(entries)), entries);

  entries = awkwardEntries();
  // These kinds go through XML alone, because the text form would give the numbers back as
  // strings. The values sit at the edges: the smallest integer, a fraction without an exact binary
  // form, and an infinity.
  entries.set("typed", Array{true, std::numeric_limits<std::int64_t>::min(), 0.1, 3.0, Date(1e9),
                             -std::numeric_limits<double>::infinity()});
  EXPECT_EQ(readPropertyList(writeXMLPropertyList(entries).value()), entries);
  // With the plist element and the innermost string, 510 arrays make 512 nested elements. One
  // array more is refused in WritesNoXMLThatItCouldNotRead, so the two tests together fix the
  // limit.
  EXPECT_EQ(readPropertyList(writeXMLPropertyList(nestedArrays(510)).value()), nestedArrays(510));
}

TEST(PropertyList, WritesTheUsualLayout) {
  EXPECT_EQ(writeXMLPropertyList(Dictionary{{"k", 1}}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
            "<dict>\n\t<key>k</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n");
  // Plain words and numbers go without quotes, while é is written as an escape inside quotes. The
  // outermost dictionary gets no braces in this layout.
  EXPECT_EQ(writeStringsFile({{"paths", Set{"/é", "b"}}, {"count", 2}}),
            "paths = (\n    \"/\\U00e9\",\n    b\n);\ncount = 2;\n");
}

TEST(PropertyList, WritesNoXMLThatItCouldNotRead) {
  // The none value, Null and a set have no element in this form. Of the strings, one is a control
  // character, one is not UTF-8 and one is U+FFFF, which XML excludes. A date of 1e15 seconds lies
  // some 30 million years ahead, far beyond a year of four digits.
  for (const Value& value : Array{Value(), Null(), Set{"a"}, "\x01", "\xFF", "\xEF\xBF\xBF", Date(1e15),
                                  Dictionary{{"\x02", 1}}, nestedArrays(510)}) {
    // The extra array puts the value in an inner position, and it takes nestedArrays(510) to 511
    // levels, one more than can be written.
    EXPECT_EQ(writeXMLPropertyList(Array(1, value)), std::nullopt) << value;
  }
}

TEST(PropertyList, MalformedInputGivesNoneAndAReason) {
  const std::vector<std::string> inputs = {"",
                                           "Not Found",
                                           "{a = b}",
                                           "{a = b;",
                                           "{a = b;} c",
                                           "a = b; }",
                                           "(a b)",
                                           "(,)",
                                           "\"open",
                                           "\"open\\",
                                           "a /* open",
                                           "(<4>)",
                                           "(<4g>)",
                                           "\"\\Ud83d\"",
                                           "\"\\Ux\"",
                                           "\"\xFF\"",
                                           "\xFF\xFE{",
                                           "<html><body/></html>",
                                           "<plist/>",
                                           "<plist><true/><true/></plist>",
                                           "<plist><dict>",
                                           "<dict><key>a</key></dict>",
                                           "<dict><true/></dict>",
                                           "<dict><key>a</key><key>b</key></dict>",
                                           "<array><key>a</key></array>",
                                           "<array>text</array>",
                                           "<string><true/></string>",
                                           "<integer>1.5</integer>",
                                           "<integer>9223372036854775808</integer>",
                                           "<real>1x</real>",
                                           "<date>today</date>",
                                           "<data>QQ</data>",
                                           "<true>no</true>",
                                           std::string(200'000, '('),
                                           repeated("{a=", 200'000),
                                           repeated("<array>", 200'000)};
  for (const std::string& input : inputs) {
    // A fresh string for each input, so that the reason of an earlier one cannot satisfy the
    // check.
    std::string error;
    EXPECT_TRUE(readPropertyList(input, &error).isNone()) << input.substr(0, 60);
    EXPECT_THAT(error, HasSubstr("on line 1")) << input.substr(0, 60);
  }
}

TEST(Preferences, AreKeptUntilSynchronizedAndLoggedWhenMalformed) {
  const CapturedLog log;
  EXPECT_TRUE(preference("key").isNone());
  writePreferences({{"key", 1}});
  // A written value is not visible yet, as readers keep the old state until the next
  // synchronization.
  EXPECT_TRUE(preference("key").isNone());
  synchronizePreferences();
  EXPECT_EQ(preference("key"), 1);
  EXPECT_EQ(log.text(), "");

  // The temporary stream closes at the end of this statement, so the text is in the file before it
  // is read again. It breaks off behind "key = " on its second line, which is the line the log has
  // to name.
  std::ofstream(preferencesPath()) << "{\nkey = ";
  synchronizePreferences();
  // A malformed file leaves no value behind, not even the one read before it.
  EXPECT_TRUE(preference("key").isNone());
  EXPECT_THAT(log.text(), HasSubstr("/.config/OrvaneKit/preferences.plist: Malformed property list"));
  EXPECT_THAT(log.text(), HasSubstr("on line 2"));
}

}  // namespace
}  // namespace orvane::test
