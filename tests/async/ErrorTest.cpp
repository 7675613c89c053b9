/*
 * Checks the texts an error gives of itself, its refusal of an empty domain, and its passage
 * through the keyed and the sequential archive. An archived error must compare equal to the
 * original after it is read back, and a damaged keyed archive must be refused.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <OrvaneKit/async/OrvaneKitTQError.h>

#include "tests/harness/CapturedLog.h"

namespace orvane::test {
namespace {

TEST(Error, DescribesItself) {
  const std::pair<OrvaneKitTQError, const char*> cases[] = {
      {{OrvaneKitTQPOSIXErrorDomain, ENOENT, {{OrvaneKitTQLocalizedDescriptionKey, "Gone"}}}, "Gone"},
      {{OrvaneKitTQPOSIXErrorDomain, ENOENT}, "POSIX error: No such file or directory"},
      {{OrvaneKitTQPOSIXErrorDomain, 99999}, "POSIX error 99999"},
      {{OrvaneKitTQKernelErrorDomain, EINVAL}, "Kernel error: Invalid argument"},
      {{OrvaneKitTQKernelErrorDomain, -5}, "Kernel error -5"},
      {{OrvaneKitTQHostcodeErrorDomain, -43}, "Tessaly error -43"},
      {OrvaneKitTQAbortError(), "Async Operation was aborted"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.localizedDescription(), text);

  EXPECT_EQ(OrvaneKitTQError("DAVErrorDomain", 10).description(),
            "YXError \"Error DAVErrorDomain 10\" Domain=DAVErrorDomain Code=10");
  // The description is present but empty, so the quoted part is left out while the user info still
  // lists the key.
  EXPECT_EQ(OrvaneKitTQError("D", 1, {{OrvaneKitTQLocalizedDescriptionKey, ""}}).description(),
            "YXError Domain=D Code=1 UserInfo={YXLocalizedDescription = ; }");
}

TEST(Error, NeedsADomain) {
  const CapturedLog log;
  // The factory logs and returns nothing for an empty domain, where the constructor throws.
  EXPECT_EQ(OrvaneKitTQError::errorWithDomain("", 1), std::nullopt);
  EXPECT_EQ(log.text(), "Invalid domain=nil in -[YXError initWithDomain:code:userInfo:]\n");
  EXPECT_THROW(OrvaneKitTQError("", 1), InvalidArgumentException);
}

TEST(Error, SurvivesBothKindsOfArchive) {
  const OrvaneKitTQError error("Domain", -7, {{OrvaneKitTQTimeOutLengthKey, 2.5}});

  KeyedCoder coder;
  error.encodeWithCoder(coder);
  EXPECT_EQ(coder.fields.keys(), (std::vector<std::string>{"YXCode", "YXDomain", "YXUserInfo"}));
  KeyedArchiver keyed;
  keyed.add(coder);
  EXPECT_EQ(OrvaneKitTQError(KeyedUnarchiver(keyed.data()).next().value()), error);

  SequentialArchiver sequential;
  error.encodeWithCoder(sequential);
  SequentialUnarchiver unarchiver(sequential.data());
  EXPECT_EQ(OrvaneKitTQError(unarchiver), error);

  // Each pass spoils one field of an otherwise good copy: a code of 2^40, too large for a 32-bit
  // int, an empty domain, or a number where the user info should be a dictionary.
  for (const auto& [key, value] : Dictionary{{"YXCode", 1LL << 40}, {"YXDomain", ""}, {"YXUserInfo", 1}}) {
    KeyedCoder forged = coder;
    forged.fields.set(key, value);
    EXPECT_THROW(OrvaneKitTQError{forged}, InvalidArchiveException) << key;
  }
}

}  // namespace
}  // namespace orvane::test
