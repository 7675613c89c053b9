/*
 * Checks the Value type, the ordered Dictionary and the text helpers. Values are strict about
 * their kind in the as-methods and lenient in the value-methods, and lookups that lead nowhere
 * give none. The dictionary tests repeat their steps at sizes on both sides of the point where an
 * index comes into use, and they hold several copies at once to show that a change to one does not
 * reach another.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/Value.h>

#include "platform/Text.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;
using Limits = std::numeric_limits<std::int64_t>;

TEST(Value, KeepsItsKindAndRefusesAnother) {
  const std::string longText(100, 'x');
  EXPECT_EQ(Value(longText).kind(), Value::Kind::string);
  EXPECT_EQ(Value(longText), Value(longText));
  // Neither a number and a boolean nor Null and the none value are interchangeable, although they
  // look alike in many uses.
  EXPECT_NE(Value(1), Value(true));
  EXPECT_NE(Value(Null()), Value());
  EXPECT_THROW(Value("1").asInteger(), InvalidArgumentException);

  const auto object = std::make_shared<int>(7);
  EXPECT_EQ(Value(object).asObject<int>(), object);
  EXPECT_EQ(Value(object).ifObject<long>(), nullptr);
  // Objects compare by identity, so a second object with the same content is a different value.
  EXPECT_NE(Value(object), Value(std::make_shared<int>(7)));
}

TEST(Value, ReadsNumbersLenientlyAndChainsLookups) {
  EXPECT_EQ(Value(" -12 pears").integerValue(), -12);
  // A number beyond the range is clamped to the nearest limit, and one that is not a number
  // becomes 0.
  EXPECT_EQ(Value(1e300).integerValue(), Limits::max());
  EXPECT_EQ(Value(std::nan("")).integerValue(), 0);
  EXPECT_TRUE(Value("Yes").boolValue());
  EXPECT_FALSE(Value("no").boolValue());

  const Value nested = Dictionary{{"a", Dictionary{{"b", Array{1, "two"}}}}};
  EXPECT_EQ(nested["a"]["b"].description(), "(1, two)");
  // A key looked up in an array gives none, and so does a key looked up in none, so a chain needs
  // no checks between its steps.
  EXPECT_TRUE(nested["a"]["b"]["c"]["d"].isNone());
}

TEST(Dictionary, KeepsOrderAndFindsKeysWhileItGrowsAndShrinks) {
  constexpr int kCount = 200;
  Dictionary dictionary;
  for (int i = 0; i < kCount; ++i) dictionary.set(concat("key", i), i);
  // Entries leave from the middle while key0 to key2 stay in front, so the positions of the later
  // ones shift with each removal and the lookup has to follow.
  for (int i = 3; i < kCount; ++i) {
    ASSERT_EQ(dictionary[concat("key", i)], Value(i));
    // Storing none removes the key instead of keeping an empty entry.
    dictionary.set(concat("key", i), Value());
    ASSERT_FALSE(dictionary.contains(concat("key", i)));
  }
  // Replacing a value keeps the key's place, so key0 is still first below.
  dictionary.set("key0", "new");

  EXPECT_THAT(dictionary.keys(), ElementsAre("key0", "key1", "key2"));
  // Equality ignores order, although keys() reports it.
  EXPECT_EQ(dictionary, (Dictionary{{"key2", 2}, {"key1", 1}, {"key0", "new"}}));
  EXPECT_THROW(dictionary.at("key3"), InvalidArgumentException);
}

/// Keys "key0" and on, each for its number.
Dictionary numbered(int count) {
  Dictionary dictionary;
  for (int i = 0; i < count; ++i) dictionary.set(concat("key", i), i);
  return dictionary;
}

// Around the size where a dictionary starts to keep an index.
constexpr int kSizes[] = {0, 1, 4, 5, 12, 13, 14, 40};

TEST(Dictionary, KeepsEachCopyAsItWasWhenAnotherChanges) {
  // At size 0 the changes to "key0" find no such key, so setting it adds an entry and removing it
  // does nothing.
  const std::function<void(Dictionary&)> changes[] = {
      [](Dictionary& copy) { copy.set("added", "new"); }, [](Dictionary& copy) { copy.set("key0", "replaced"); },
      [](Dictionary& copy) { copy.erase("key0"); },       [](Dictionary& copy) { copy.set("key0", Value()); },
      [](Dictionary& copy) { copy.reserve(100); },        [](Dictionary& copy) { copy = Dictionary{{"other", 1}}; },
  };
  for (const int size : kSizes) {
    for (std::size_t change = 0; change < std::size(changes); ++change) {
      SCOPED_TRACE(concat(size, " entries, change ", change));
      Dictionary original = numbered(size);
      const Value held(original);
      // The pointer leads into the original, so the check through it fails if a change to a copy
      // moves or overwrites the original's entries.
      const Value* const first = size > 0 ? &original["key0"] : nullptr;
      Dictionary copy = original;
      Dictionary throughValue = held.asDictionary();
      changes[change](copy);
      // The same change goes to a copy of the dictionary and to one taken out of a Value, and both
      // must end up equal.
      changes[change](throughValue);

      EXPECT_EQ(original, numbered(size));
      EXPECT_EQ(held, Value(numbered(size)));
      EXPECT_EQ(copy, throughValue);
      if (first) {
        EXPECT_EQ(*first, Value(0));
      }
      for (int i = 0; i < size; ++i) ASSERT_EQ(original[concat("key", i)], Value(i));

      // Now the original changes, and neither the copy nor the Value may notice. The pointer first
      // is not used from here on.
      original.set("late", true);
      EXPECT_FALSE(copy.contains("late"));
      EXPECT_TRUE(held["late"].isNone());
    }
  }
}

TEST(Dictionary, PutsAKeyErasedAndStoredAgainLastAndStillFindsEveryKey) {
  for (const int size : kSizes) {
    // Smaller dictionaries have no "key1" to erase.
    if (size < 2) continue;
    SCOPED_TRACE(concat(size, " entries"));
    Dictionary dictionary = numbered(size);
    const Dictionary before = dictionary;
    ASSERT_TRUE(dictionary.erase("key1"));
    EXPECT_FALSE(dictionary.erase("key1"));
    EXPECT_FALSE(dictionary.contains("key1"));
    dictionary.set("key1", "again");

    std::vector<std::string> expected = before.keys();
    // Moves the second key to the end and keeps the order of the rest: key0, key1, key2, key3
    // becomes key0, key2, key3, key1. With two keys nothing moves.
    std::ranges::rotate(expected.begin() + 1, expected.begin() + 2, expected.end());
    EXPECT_EQ(dictionary.keys(), expected);
    for (int i = 0; i < size; ++i) ASSERT_TRUE(dictionary.contains(concat("key", i))) << i;
    EXPECT_EQ(dictionary["key1"], Value("again"));
    EXPECT_EQ(before["key1"], Value(1));
  }
}

TEST(Text, SplitsTrimsAndReplaces) {
  EXPECT_THAT(split(",a,,b", ","), ElementsAre("", "a", "", "b"));
  EXPECT_EQ(trim(" \t\n"), "");
  EXPECT_EQ(trim(" a b\r\n"), "a b");
  // The inserted text is not searched again, otherwise this replacement would never end.
  EXPECT_EQ(replaceAll("aXa", "a", "aa"), "aaXaa");
}

TEST(Text, ReadsNumbersWithinTheirBounds) {
  // leadingInteger clamps a number that is too large, whereas wholeInteger gives nothing for it
  // and also for trailing characters.
  EXPECT_EQ(leadingInteger("99999999999999999999"), Limits::max());
  EXPECT_EQ(leadingInteger("-9223372036854775808"), Limits::min());
  EXPECT_EQ(leadingInteger("0x1F", 0), 31);
  // Base 0 takes the base from the prefix, so a leading zero means octal: 1 * 8 + 7 = 15.
  EXPECT_EQ(leadingInteger("017", 0), 15);
  EXPECT_EQ(leadingInteger("--1"), std::nullopt);
  EXPECT_EQ(wholeInteger("12 "), std::nullopt);
  EXPECT_EQ(wholeInteger("9223372036854775808"), std::nullopt);
  // The sum is not the double nearest to 0.3, so the text needs 17 digits to read back as the same
  // number.
  EXPECT_EQ(leadingDouble(doubleText(0.1 + 0.2)), 0.1 + 0.2);
}

}  // namespace
}  // namespace orvane::test
