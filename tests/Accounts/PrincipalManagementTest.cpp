#include <gmock/gmock.h>

#include <OrvaneKit/Accounts/QVGroup.h>
#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/Accounts/QVPrincipalManagement.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/Preferences.h"
#include "tests/harness/XMLRPCFixtures.h"

namespace orvane::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr char kUsers[] = "/_secondaryAccountManagement";
constexpr char kGroups[] = "/_groupManagement";
constexpr char kSecret[] = "hush-hush";

const std::vector<std::string> kMembers{"/_principals/bob", "/_principals/kim@alice"};

struct Call {
  std::function<QVTransactionRef()> make;
  const char* path;
  Array sent;
  bool hasPasswords = false;
};

class PrincipalManagement : public ::testing::Test {
 protected:
  void start(Dictionary preferences = {}) {
    preferences.set(kQVLoggingLevel, kQVDebugLogging);
    writePreferences(preferences);
    server.actAsProxy();
    account = QVMemberAccount::accountWithName("alice", kPassword, "TEST");
    account->setIsSynchronous(true);
  }

  QVPrincipalManagementImpl plain() const { return QVPrincipalManagementImpl(account->_velloxSession()); }

  std::vector<Call> allCalls() const {
    const auto team = account->groupNamed("team");
    return {
        {[this] { return account->createSecondaryUserWithName("kim", kSecret); },
         kUsers,
         {"createSecondaryPrincipalWithNameAndPassword", "alice", "kim", kSecret},
         true},
        {[this] { return account->resetPassword(kSecret, "kim"); },
         kUsers,
         {"resetPasswordForSecondaryPrincipalWithName", "alice", "kim", kSecret},
         true},
        {[this] { return account->_passwordForSecondaryUserNamed("kim"); },
         kUsers,
         {"lookupPasswordForSecondaryPrincipalWithName", "alice", "kim"},
         true},
        {[this] { return account->_secondaryUserInfo(); },
         kUsers,
         {"listSecondaryPrincipalsAndPasswordsForAccount", "alice"},
         true},
        {[this] { return account->removeSecondaryUserNamed("k<m"); },
         kUsers,
         {"deleteSecondaryPrincipalWithName", "alice", "k<m"}},
        {[this] { return account->secondaryUserNames(); },
         kUsers,
         {"listSecondaryPrincipalsForAccount", "alice", "alice"}},
        {[this] { return plain().listSecondaryUsersForAccountNamed("bob"); },
         kUsers,
         {"listSecondaryPrincipalsForAccount", "alice", "bob"}},
        {[this] { return account->groupNames(); }, kGroups, {"listGroups", "listGroups", "alice"}},
        {[this] { return account->createGroupWithName("team", kMembers); },
         kGroups,
         {"createGroup", "createGroup", "team", kMembers, "alice"}},
        {[this] { return account->createGroupWithName("team", {}); },
         kGroups,
         {"createGroup", "createGroup", "team", 0, "alice"}},
        {[this] { return account->removeGroupNamed("team"); },
         kGroups,
         {"deleteGroup", "deleteGroup", "team", "alice"}},
        {[team] { return team->addMembers(kMembers); },
         kGroups,
         {"addMembers", "addMembers", "team", kMembers, "alice"}},
        {[team] { return team->removeMembers({}); },
         kGroups,
         {"removeMembers", "removeMembers", "team", Array(), "alice"}},
        {[team] { return team->members(); }, kGroups, {"listGroupMembers", "listGroupMembers", "team", "alice"}},
        {[this, team] { return plain().groupExists(*team); },
         kGroups,
         {"groupExistsWithName", "groupExistsWithName", "team", "alice"}},
        {[this] { return account->domainInfo(); },
         "/_domainHosting",
         {"lookupDomainsForOwner", Dictionary{{"owner", "alice"}}}},
    };
  }

  void expectAllCallsOnTheWire(const std::string& passwordOrigin) {
    const std::string plainOrigin = concat("http://", publishingHost());
    for (const bool isSynchronous : {true, false}) {
      for (const Call& call : allCalls()) {
        SCOPED_TRACE(call.sent[0].description());
        const Value result = Array{call.hasPasswords ? kSecret : "in the open"};
        server.enqueue(resultReply(Dictionary{{kQVXMLRPCErrorCode, 0}, {kQVXMLRPCResult, result}}));
        const QVTransactionRef transaction = finishedIn(isSynchronous, *account, call.make);
        EXPECT_EQ(failureOf(*transaction), "");
        EXPECT_EQ(transaction->result(), result);

        const Request request = server.lastRequest({"POST"});
        EXPECT_EQ(request.url(), (call.hasPasswords ? passwordOrigin : plainOrigin) + call.path);
        EXPECT_EQ(callIn(request), call.sent);
      }
    }
    EXPECT_THAT(log.text(), AllOf(HasSubstr("in the open"), Not(HasSubstr(kSecret))));
  }

  CapturedLog log;
  ScriptedServer server;
  std::shared_ptr<QVMemberAccount> account;
};

TEST_F(PrincipalManagement, CallsWithPasswordsGoOverHTTPSAndStayOutOfTheLog) {
  start();
  expectAllCallsOnTheWire(concat("https://", storageHost()));
}

TEST_F(PrincipalManagement, TheSettingSendsAllCallsThroughThePlainSession) {
  start({{kQVSecurePrincipalManagement, "n"}});
  expectAllCallsOnTheWire(concat("http://", publishingHost()));
}

TEST_F(PrincipalManagement, NoPasswordFindsAWayOverPlainHTTP) {
  start();
  EXPECT_FALSE(plain().createSecondaryUserNamed("kim", kSecret));
  EXPECT_FALSE(plain().allSecondaryUserInfo());

  server.otherwise(Reply::redirect(307, concat("http://", storageHost(), kUsers)));
  EXPECT_FALSE(account->resetPassword(kSecret, "kim")->isSuccessful());
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.lastRequest().scheme, "https");
}

TEST_F(PrincipalManagement, RefusalsAndFaultsFailEveryCall) {
  start();
  const std::pair<Reply, int> cases[] = {
      {resultReply(Dictionary{{kQVXMLRPCErrorCode, 403}}), 403}, {faultReply(4), 4}, {Reply(200, "Sorry"), -65794}};
  for (const auto& [reply, code] : cases) {
    server.otherwise(reply);
    for (const Call& call : allCalls()) {
      EXPECT_EQ(failureOf(*call.make()), concat("DAVXMLRPCDomain ", code)) << call.sent[0];
    }
  }
}

TEST_F(PrincipalManagement, ACallThatLacksSomethingSendsNothing) {
  start();
  EXPECT_FALSE(account->createSecondaryUserWithName("kim", std::nullopt));
  EXPECT_FALSE(account->resetPassword(std::nullopt, "kim"));
  EXPECT_FALSE(account->removeGroupNamed("\x01"));
  EXPECT_FALSE(QVGroup("team", nullptr).members());
  EXPECT_FALSE(QVPrincipalManagementImpl(nullptr).allSecondaryUserInfo());
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(PrincipalManagement, TheAccountMayBeDroppedWhileItsCallsAreUnderWay) {
  start();
  const Gate gate;
  const Dictionary answer{{kQVXMLRPCResult, "done"}};
  server.on({"POST"}, resultReply(answer).heldBy(gate));
  const auto delegate = CountingDelegate::of(*account);
  const QVTransactionRef details = account->_accountInfo();
  const QVTransactionRef members = account->groupNamed("team")->members();

  const std::weak_ptr<QVMemberAccount> dropped = std::exchange(account, nullptr);
  EXPECT_TRUE(dropped.expired());
  gate.open();
  delegate->waitFor(2);
  EXPECT_EQ(details->result(), answer);
  EXPECT_EQ(members->result(), "done");
}

}  // namespace
}  // namespace orvane::test
