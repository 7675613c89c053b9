/*
 * Checks the utilities one by one: the splitting of principal IDs, the decoding and escaping of
 * character references, gzip packing and the creation of folders. Each test feeds literal or
 * generated input to static calls and compares the results, so the tests share no state. Text that
 * cannot be decoded must come back unchanged, while bytes that cannot be unpacked must yield no
 * value.
 */
#include <gmock/gmock.h>

#include <OrvaneKit/Support/QVUtilities.h>

#include "platform/Files.h"
#include "tests/harness/Repeated.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

TEST(Utilities, SplitsPrincipalIdentifiers) {
  // The owner follows the last "@", so b@b@alice gives the name b@b. Without one, a principal owns
  // itself, but a group has no properties at all; a missing value is described as "(null)".
  const std::pair<const char*, const char*> cases[] = {
      {"/_principals/alice", "Orvane Member|alice|alice"},
      {"/_principals/b@b@alice", "Secondary User|b@b|alice"},
      {"/_groups/team@alice", "Group|team|alice"},
      {"/_groups/team", "(null)|(null)|(null)"},
      {"all", "(null)|(null)|(null)"},
  };
  for (const auto& [identifier, expected] : cases) {
    const Value properties = QVUtilities::principalPropertiesFromPrincipalID(identifier);
    EXPECT_EQ(properties[kQVPrincipalType].description() + '|' + properties[kQVPrincipalName].description() + '|' +
                  properties[kQVPrincipalOwner].description(),
              expected);
  }
}

TEST(Utilities, DecodesReferencesOnceAndLeavesTheRest) {
  // 55357 and 56832 are the surrogates D83D and DE00, which join to code point 128512. Decoding
  // makes one pass: "&#38;#233;" becomes "&#233;" and is not read again.
  const std::pair<const char*, const char*> cases[] = {
      {"&eacute;&#233;&#xE9;&#XE9;&yuml;", "ééééÿ"},
      {"&#128512; &#55357;&#56832;", "😀 😀"},
      {"&#38;#233; &#38;eacute;", "&#233; &eacute;"},
      {"a & b; &&#65;", "a & b; &A"},
  };
  for (const auto& [text, decoded] : cases) EXPECT_EQ(QVUtilities::_decodeCharacterEntitiesInString(text), decoded);

  // 1114112 is one beyond the last code point, and 55357 alone is half a pair.
  for (const std::string& text :
       {std::string("&amp; &EACUTE; &#; &#x; &#1a; &#-1; &#55357; &#1114112; &#99999999999; &#65"),
        repeated("&#", 500'000)}) {
    EXPECT_EQ(QVUtilities::_decodeCharacterEntitiesInString(text), text);
  }
}

TEST(Utilities, UnescapingUndoesEscaping) {
  const std::string text = R"(<a href='x'>"&lt;"</a>)";
  const std::string escaped = QVUtilities::_escapeXMLString(text);
  EXPECT_EQ(escaped, "&lt;a href=&#39;x&#39;&gt;&quot;&amp;lt;&quot;&lt;/a&gt;");
  EXPECT_EQ(QVUtilities::_unescapeXMLString(escaped), text);
}

TEST(Utilities, GzipFramingHasNoTrailerAndRefusesWhatIsCutShort) {
  // Ten bytes of header and two of an empty deflate stream. The length is given because the
  // literal contains zero bytes.
  EXPECT_EQ(QVUtilities::_gzipData({})->view(), std::string_view("\x1F\x8B\x08\0\0\0\0\0\0\x03\x03\0", 12));

  std::string plain;
  for (int i = 0; i < 20'000; ++i) plain += std::to_string(i * i);
  const std::string packed(QVUtilities::_gzipData(Data(plain))->view());
  EXPECT_EQ(QVUtilities::_gunzipData(Data(packed + "trailer!")), Data(plain));
  // Cut inside the header, right behind it, and one byte before the end of the stream.
  for (const std::size_t length : {std::size_t{3}, std::size_t{10}, packed.size() - 1}) {
    EXPECT_EQ(QVUtilities::_gunzipData(Data(packed.substr(0, length))), std::nullopt);
  }
}

TEST(Utilities, GunzipRefusesBytesThatSwellBeyondAnyFeed) {
  // Deflate packs a run of zeros a thousandfold, so a few megabytes from a server would fill the memory.
  const Data zeros(std::string(16 << 20, '\0'));
  const Data bomb = *QVUtilities::_gzipData(zeros);
  ASSERT_LT(bomb.size(), std::size_t{32 << 10});
  EXPECT_EQ(QVUtilities::_gunzipData(bomb), std::nullopt);

  // Text that packs as text does comes back whole, even far beyond the bytes that are always allowed.
  std::string text;
  for (std::uint64_t i = 0; text.size() < (10 << 20); ++i) text += std::to_string(i * i * 2654435761u);
  EXPECT_EQ(QVUtilities::_gunzipData(*QVUtilities::_gzipData(Data(text))), Data(text));
}

TEST(Utilities, CreatesFoldersUnlessAFileIsInTheWay) {
  const TemporaryFolder folder;
  folder.write("file", "");
  EXPECT_TRUE(QVUtilities::_createdDirectoryAtPath(folder.path() + "/a/b"));
  EXPECT_TRUE(isFolder(folder.path() + "/a/b"));
  EXPECT_FALSE(QVUtilities::_createdDirectoryAtPath(folder.path() + "/file/b"));
}

}  // namespace
}  // namespace orvane::test
