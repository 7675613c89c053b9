#include <gmock/gmock.h>

#include <OrvaneKit/Accounts/QVAccount.h>
#include <OrvaneKit/Accounts/QVSecondaryUser.h>

namespace orvane::test {
namespace {

using testing::MatchesRegex;

TEST(Account, NeedsANameAndAnIdentifierOfFourCharacters) {
  EXPECT_EQ(QVAccount::accountWithName("", "secret", "DEMO"), nullptr);
  EXPECT_EQ(QVSuperAccount::accountWithName("alice", "secret", "DEM"), nullptr);
  EXPECT_EQ(QVSecondaryUser::secondaryUserWithName("bob", "secret", "alice", "DEMOS"), nullptr);
  EXPECT_NE(QVIdentityStore::create("alice", std::nullopt, "", "DÉMO"), nullptr);

  EXPECT_EQ(QVAccount::accountWithName("alice", {}, "DEMO")->principalID(), "/_principals/alice");
  EXPECT_EQ(QVSecondaryUser::secondaryUserWithName("bob", {}, "alice", "DEMO")->principalID(),
            "/_principals/bob@alice");
}

TEST(Account, KeepsItsDiskWhenTheNewOneMakesNoURL) {
  const auto account = QVAccount::accountWithName("alice", "secret", "DEMO");
  account->_setDiskHost("::1", 8080, "http");
  EXPECT_EQ(account->_diskURL()->text(), "http://[::1]:8080");
  account->_setDiskHost("disk.example", 443, "https");
  for (const char* host : {"no host", "", "a/b"}) account->_setDiskHost(host, 80, "http");
  EXPECT_EQ(account->_diskURL()->text(), "https://disk.example:443");
}

TEST(Account, UserAgentNamesTheApplication) {
  const auto account = QVAccount::accountWithName("alice", "secret", "DEMO");
  const std::string start = R"(OrvaneKit-E-3Nook47 \([0-9]{2}\.[0-9]\.[0-9])";
  EXPECT_THAT(account->_userAgent(), MatchesRegex(start + R"(; DEMO\))"));
  account->setApplicationName("My App");
  EXPECT_THAT(account->_userAgent(), MatchesRegex(start + R"(; DEMO\) My%20App)"));
  account->setApplicationID("");
  EXPECT_THAT(account->_userAgent(), MatchesRegex(start + R"(\) My%20App)"));
}

}  // namespace
}  // namespace orvane::test
