#include <gtest/gtest.h>

#include <OrvaneKit/Support/Base64.h>
#include <OrvaneKit/Support/MD5.h>
#include <OrvaneKit/Support/SourceID.h>

#include "platform/System.h"
#include "platform/Text.h"
#include "tests/harness/Repeated.h"

namespace orvane::test {
namespace {

std::string bytesOf(const QV_MD5Digest& digest) { return {digest.begin(), digest.end()}; }

TEST(MD5, GivesTheKnownDigestsHoweverTheInputIsCut) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {repeated("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, '\xFF'), "fd696aa639acaba9ce0e0964028fbe81"},
      {std::string(56, '\xFF'), "74444b7e7b01632f3277365c8ca35ec2"},
      {std::string(64, '\xFF'), "aabd2b2a451504e119a243d8e775fdad"},
  };
  for (const auto& [input, digest] : cases) {
    EXPECT_EQ(hexOfBytes(bytesOf(QV_MD5(input))), digest);

    QV_MD5Context context;
    QV_MD5Init(context);
    for (std::size_t i = 0; i < input.size(); i += 7) QV_MD5Update(context, input.substr(i, 7));
    EXPECT_EQ(hexOfBytes(bytesOf(QV_MD5Final(context))), digest);
  }
}

TEST(Base64, GivesTheKnownTextsAndReadsThemBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF\xFF", "+/+//w=="}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(QV_base64_encode(bytes), text);
    EXPECT_EQ(QV_base64_decode(text), bytes);
  }
  EXPECT_EQ(QV_base64_decode(" Zm\r\n9v\tYg= = \n"), "foob");
}

TEST(Base64, RefusesMalformedTexts) {
  for (const char* text : {"Z", "Zg", "Zg=", "Zm8",
                           "Zm8==", "Zm9v=", "====", "A===", "=Zg=", "Zg==Zg==", "Zh==", "Zm9=", "Zm-v", "Zm9v\xC3"}) {
    EXPECT_EQ(QV_base64_decode(text), std::nullopt) << text;
  }
}

TEST(Base64, WritesIntoABufferOnlyWhatFits) {
  std::string buffer = "......";
  EXPECT_FALSE(EncodeAsBase64("", buffer));
  EXPECT_FALSE(EncodeAsBase64("foo", std::span(buffer).first(4)));
  EXPECT_EQ(buffer, "......");
  EXPECT_TRUE(EncodeAsBase64("foo", std::span(buffer).first(5)));
  EXPECT_EQ(buffer, std::string("Zm9v\0.", 6));
}

TEST(SourceID, IsTheDigestOfLoginNameAndHardwareAddress) {
  const std::string source = concat(loginName().value(), ':', primaryHardwareAddress().value());
  EXPECT_EQ(_encodedSourceId(), QV_base64_encode(bytesOf(QV_MD5(source))));

  std::string tooSmall(24, '.');
  EXPECT_FALSE(GetEncodedSourceID(tooSmall));
  EXPECT_STREQ(tooSmall.c_str(), "");
}

}  // namespace
}  // namespace orvane::test
