#include <gmock/gmock.h>

#include <limits>

#include <OrvaneKit/platform/Archive.h>

#include "platform/ArchiveFormat.h"
#include "platform/Text.h"
#include "tests/harness/Repeated.h"

namespace orvane::test {
namespace {

using namespace std::string_literals;

Dictionary everyKind() {
  using Limits = std::numeric_limits<std::int64_t>;
  const std::string longKey(100, 'k');
  return {{"scalars", Array{Value(), Null(), true, false, 0, -1, 128, Limits::min(), Limits::max(), 0.1, Date(1.5)}},
          {longKey, Array{"", "a\0\xFF"s, Data("bytes"), URL::parse("https://orvane.example/a%20b")}},
          {"containers", Dictionary{{longKey, Set{"a", "b"}}, {"scalars", Array()}, {"", Dictionary()}}}};
}

std::string archiveOf(const KeyedCoder& object) {
  KeyedArchiver archiver;
  archiver.add(object);
  return std::string(archiver.data().view());
}

/// An archive of `objects` whose trailer is in order, as an attacker would make it.
std::string sealed(std::string_view objects) {
  std::string bytes = concat(archive::kSignature, objects);
  const auto add = [&bytes](std::uint64_t number, std::size_t size) {
    for (; size > 0; --size, number >>= 8) bytes += static_cast<char>(number);
  };
  add(bytes.size(), archive::kLengthSize);
  add(archive::checksumOf(bytes), archive::kChecksumSize);
  return bytes;
}

bool isReadable(const std::string& bytes) {
  try {
    for (KeyedUnarchiver unarchiver{Data(bytes)}; unarchiver.next();) {
    }
    return true;
  } catch (const InvalidArchiveException&) {
    return false;
  }
}

TEST(KeyedArchive, KeepsEveryKindOfValueAndLeavesOutAnObjectThatItRefuses) {
  Value deep = 0;
  for (int i = 0; i < archive::kDeepestNesting; ++i) deep = Array(1, deep);

  KeyedArchiver archiver;
  EXPECT_EQ(archiver.add({"First", 1, everyKind()}), 0U);
  EXPECT_THROW(archiver.add({"Second", 1, {{"shared", std::make_shared<int>()}}}), InvalidArgumentException);
  EXPECT_THROW(archiver.add({"Second", 1, {{"deep", deep}}}), InvalidArgumentException);
  const Dictionary last{{"deep", deep.asArray().front()}, {"scalars", 1}};
  EXPECT_EQ(archiver.add({"Second", 300, last}), 1U);

  KeyedUnarchiver unarchiver(archiver.data());
  EXPECT_THAT(unarchiver.next().value(), testing::FieldsAre("First", 1U, everyKind()));
  EXPECT_THAT(unarchiver.next().value(), testing::FieldsAre("Second", 300U, last));
  EXPECT_FALSE(unarchiver.next());
}

TEST(KeyedArchive, KeepsItsStoredFormAndSpellsEachNameOnce) {
  EXPECT_EQ(archiveOf({"C", 1, {{"k", Dictionary{{"k", -2}}}}}), sealed("\2C\1\1\2k\14\1\3\4\3"));
}

TEST(KeyedArchive, NoticesEveryTruncationAndEveryFlippedBit) {
  const std::string bytes = archiveOf({"Class", 1, everyKind()});
  ASSERT_TRUE(isReadable(bytes));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    EXPECT_FALSE(isReadable(bytes.substr(0, i))) << i;
    std::string damaged = bytes;
    damaged[i] ^= static_cast<char>(1 << i % 8);
    EXPECT_FALSE(isReadable(damaged)) << i;
  }
}

TEST(KeyedArchive, RefusesForgedContents) {
  const std::string field = "\2C\1\1\2k";
  const std::string huge = std::string(9, '\xFF') + '\1';
  ASSERT_TRUE(isReadable(sealed(field + "\4" + huge)));
  for (const std::string& objects : {
           field,                    // No value.
           field + "\77",            // An unknown tag.
           field + "\4\xFF" + huge,  // A number beyond 64 bits.
           field + "\6" + huge,      // A text, an array, a dictionary longer than the archive.
           field + "\12" + huge, field + "\14" + huge,
           field + "\11\1 ",                    // A malformed URL.
           field + repeated("\12\1", 200'000),  // Absurd nesting.
           "\2C\1\1\5\1"s,                      // A name that was never spelt out.
           "\2C\1\2\2k\1\3\1"s,                 // A repeated key.
           "\2C" + huge + '\0',                 // A version beyond 32 bits.
       }) {
    EXPECT_FALSE(isReadable(sealed(objects))) << hexOfBytes(objects.substr(0, 30));
  }
}

TEST(SequentialArchive, ChecksTheTypesBothWays) {
  SequentialArchiver archiver;
  EXPECT_THROW(archiver.encodeValues("i", {"text"}), InvalidArgumentException);
  EXPECT_THROW(archiver.encodeValues("@@", {1}), InvalidArgumentException);
  archiver.encodeValues("i@", {1, Value()});
  archiver.encodeValues("i", {2});

  SequentialUnarchiver unarchiver(archiver.data());
  EXPECT_EQ(unarchiver.decodeValues("i@"), (Array{1, Value()}));
  EXPECT_THROW(unarchiver.decodeValues("@"), InvalidArchiveException);
  EXPECT_THROW(unarchiver.decodeValues("i"), InvalidArchiveException);
}

}  // namespace
}  // namespace orvane::test
