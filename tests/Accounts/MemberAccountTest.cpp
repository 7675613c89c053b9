#include <gmock/gmock.h>

#include <OrvaneKit/Accounts/QVGroup.h>
#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/ClientConfiguration.h"
#include "tests/harness/DiskFixtures.h"
#include "tests/harness/Preferences.h"

namespace orvane::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

const Route kQuery{"POST"};

std::string structOf(std::string_view name, std::string_view value) {
  return concat("<value><struct>\n<member><name>other</name><value><int>9</int></value></member>\n<member><name>", name,
                "</name><value>", value, "</value></member></struct></value>");
}

Reply answer(std::string_view name, std::string_view value) {
  return Reply::xml(
      200, concat("<methodResponse><params><param>", structOf(name, value), "</param></params></methodResponse>"));
}

Reply fault(std::string_view code) {
  return Reply::xml(200, concat("<methodResponse><fault>", structOf("faultCode", code), "</fault></methodResponse>"));
}

Reply daysLeft() { return answer(kQVDaysLeftUntilExpiration, "<int>12</int>"); }

class MemberAccount : public ::testing::Test {
 protected:
  MemberAccount() {
    serveConfiguration(server);
    account->setIsSynchronous(true);
  }

  /// The disk lets the user "public" in, and nobody else.
  void grantPublicAccess() {
    server.on({"HEAD"}, [](const Request& request) {
      const bool isPublic = request.header("Authorization").value_or("").starts_with("Basic cHVibGlj");
      return isPublic ? Reply(200) : Reply(401).withHeader("WWW-Authenticate", "Basic realm=\"disk\"");
    });
  }

  /// Plays `replies` to the queries of `call`, which must ask for each of them and for no more.
  template <typename Call>
  auto withReplies(const std::vector<Reply>& replies, Call call) {
    server.forgetRequests();
    for (const Reply& reply : replies) server.enqueue(kQuery, reply);
    auto outcome = std::invoke(call, account);
    EXPECT_THAT(server.requests(kQuery), SizeIs(replies.size()));
    return outcome;
  }

  ScriptedServer server;
  std::shared_ptr<QVMemberAccount> account = QVMemberAccount::accountWithName("a&b", "p<w", "TEST");
};

TEST_F(MemberAccount, QueriesInXMLRPCAtTheBuiltInEndpoint) {
  writePreferences({{"TarvikLanguages", Array{"French", "pt_BR", "zh-Hans", "de", "x", "Klingon", 5}}});
  synchronizePreferences();
  account->_setUserAgent("Own agent");
  server.on(kQuery, answer(kQVUpgradeURL, "<string>https://shop.example/</string>"));

  EXPECT_EQ(account->canUpgradeAccount()->result(), 1);
  const Request request = server.lastRequest();
  EXPECT_EQ(request.url(), "https://www.orvane.example/Gantrel/Info.xka/wa/XMLRPC/accountInfo");
  EXPECT_EQ(request.body,
            "<?xml version=\"1.0\"?>\n<methodCall>\n<methodName>accountInfo</methodName>\n<params>\n"
            "<param>\n<value><string>a&amp;b</string></value>\n</param>\n"
            "<param>\n<value><string>p&lt;w</string></value>\n</param>\n"
            "<param>\n<value>\n<string>upgradeURL</string>\n</value>\n</param>\n</params>\n</methodCall>");
  EXPECT_EQ(request.header("Accept-Language"), "fr, pt-BR, zh-Hans, de");
  EXPECT_EQ(request.header("x-qv-format-version"), "1");
  EXPECT_EQ(request.header("User-Agent"), "Own agent");
  EXPECT_FALSE(request.header("Content-Type"));

  EXPECT_EQ(account->accountUpgradeURL(), URL::parse("https://shop.example/"));
  EXPECT_THAT(server.requests(kConfigurationRoute), SizeIs(1));
}

TEST_F(MemberAccount, ReadsWhatAReplyHolds) {
  const std::string names = "<value><string>Vellox</string></value>\n<value/><value><string>Mail</string></value>";
  const struct {
    const char* asked;
    const char* name;
    std::string value;
    Value result;
  } cases[] = {
      {kQVDaysLeftUntilExpiration, kQVDaysLeftUntilExpiration, "<int> +31</int>", 31},
      {kQVDaysLeftUntilExpiration, kQVDaysLeftUntilExpiration, "<int>0</int>", 0},
      {kQVDaysLeftUntilExpiration, kQVDaysLeftUntilExpiration, "<int>-4</int>", 0},
      {kQVDaysLeftUntilExpiration, kQVDaysLeftUntilExpiration, "<int>never</int>", -1},
      {kQVDaysLeftUntilExpiration, kQVDaysLeftUntilExpiration, "<string>3</string>", -1},
      {kQVDaysLeftUntilExpiration, kQVDaysLeftUntilExpiration, "<int/>", {}},
      {kQVDaysLeftUntilExpiration, "unknown", "<int>3</int>", {}},
      {kQVDaysLeftUntilExpiration, kQVUpgradeURL, "<string>first known</string>", "first known"},
      {kQVCanUpgrade, kQVUpgradeURL, "<string></string>", 0},
      {kQVCanUpgrade, "unknown", "<int>3</int>", 0},
      {kQVServicesAvailable, kQVServicesAvailable, "<array>" + names + "</array>", Array{"Vellox", "Mail"}},
      {kQVServicesAvailable, kQVServicesAvailable, "<array><data>" + names + "</data></array>",
       Array{"Vellox", "Mail"}},
      {kQVServicesAvailable, kQVServicesAvailable, "<array/>", {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(concat(row.asked, ": ", row.value));
    server.enqueue(kQuery, answer(row.name, row.value));
    const auto query = account->_queryAccountForKey(row.asked, true);
    EXPECT_TRUE(query->isSuccessful());
    EXPECT_EQ(query->result(), row.result);
  }
}

TEST_F(MemberAccount, AFaultOrAnUnreadableReplyFailsTheQuery) {
  const struct {
    const char* asked;
    Reply reply;
    const char* domain;
    int code;
    int type;
  } cases[] = {
      {kQVCanUpgrade, fault("<int>401</int>"), DAVXMLRPCDomain, 401, kQVErrorNotAuthorized},
      {kQVCanUpgrade, fault("<i4>0</i4>"), DAVXMLRPCDomain, 0, kQVErrorGeneral},
      {kQVCanUpgrade, fault("<string>no code</string>"), OrvaneKitDAVErrorDomain, 1, kQVErrorGeneral},
      {kQVCanUpgrade, Reply(200, "<methodResponse><params>"), OrvaneKitDAVErrorDomain, 1, kQVErrorGeneral},
      {kQVCanUpgrade, Reply(200, "<html>Log in to this network</html>"), OrvaneKitDAVErrorDomain, 1, kQVErrorGeneral},
      {kQVCanUpgrade, Reply(200), OrvaneKitDAVErrorDomain, 1, kQVErrorGeneral},
      {kQVGroupMemberships, Reply(200, "{statusCode = authorizationFailed;}"), OrvaneKitDAVErrorDomain, 11,
       kQVErrorNotAuthorized},
      {kQVGroupMemberships, Reply(200, "{statusCode = busy;}"), OrvaneKitDAVErrorDomain, 1, kQVErrorGeneral},
      {kQVGroupMemberships, Reply(200, "{statusCode"), OrvaneKitDAVErrorDomain, 1, kQVErrorGeneral},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    server.enqueue(kQuery, row.reply);
    const auto query = account->_queryAccountForKey(row.asked, true);
    EXPECT_EQ(query->_errorDomain(), row.domain);
    EXPECT_EQ(query->_errorCode(), row.code);
    EXPECT_EQ(query->errorType(), row.type);
    EXPECT_TRUE(query->result().isNone());
  }
}

TEST_F(MemberAccount, QueriesGroupMembershipsAsAPropertyListAtTheConfiguredEndpoint) {
  serveConfiguration(server, {{"accountInfoURL", "/no/host"}, {"accountInfoURL2", "https://info.example:8443/query"}});
  server.enqueue(kQuery, Reply(200, R"({statusCode = success; payload = {groupMemberships = {
                                          team = {isOwner = YES; isWritable = no; size = big;}; club = {};};};})"));
  const Dictionary team{{kQVIsGroupOwner, 1}, {kQVIsGroupWritable, 0}, {"size", "big"}, {kQVGroupName, "team"}};
  EXPECT_EQ(account->_groupMemberships()->result(),
            (Dictionary{{"team", team}, {"club", Dictionary{{kQVGroupName, "club"}}}}));

  const Request request = server.lastRequest();
  EXPECT_EQ(request.url(), "https://info.example/query");
  EXPECT_EQ(readTextPropertyList(request.body), readTextPropertyList(R"({
    header = {username = "a&b"; password = "p<w";}; function = accountInfo; body = {keys = (groupMemberships);};})"));
  EXPECT_FALSE(request.header("Accept-Language") || request.header("x-qv-format-version"));

  server.enqueue(kQuery, Reply(200, "{statusCode = success;}"));
  EXPECT_EQ(account->_groupMemberships()->result(), Dictionary());

  EXPECT_EQ(account->daysLeftUntilExpiration(), nullptr);
  EXPECT_EQ(account->validateCredentials(), kQVErrorGeneral);
  EXPECT_EQ(account->_credentialsAreValid()->errorType(), kQVErrorGeneral);
  account->_setPassword(std::nullopt);
  EXPECT_EQ(account->_groupMemberships(), nullptr);
}

TEST_F(MemberAccount, KeepsThePasswordOutOfTheDebugLog) {
  writePreferences({{kQVLoggingLevel, kQVDebugLogging}});
  synchronizePreferences();
  const CapturedLog log;
  account->_setPassword("opensesame");
  account->daysLeftUntilExpiration();
  account->_groupMemberships();
  EXPECT_THAT(log.text(), HasSubstr("Query/accountInfo"));
  EXPECT_THAT(log.text(), Not(HasSubstr("opensesame")));
}

TEST_F(MemberAccount, AnAbortDoesNotPinTheBuiltInEndpoints) {
  serveConfiguration(server, {{"accountInfoURL", "https://info.example/rpc"}});
  abortDuringConfigurationFetch(server, [this] { account->_credentialsAreValid(); });
  EXPECT_THAT(server.requests(kQuery), IsEmpty());
  EXPECT_EQ(account->_infoSession()->host(), "info.example");
}

TEST_F(MemberAccount, ValidationTriesTwiceUnlessRefused) {
  const auto validate = &QVMemberAccount::validateCredentials;
  EXPECT_EQ(withReplies({daysLeft()}, validate), kQVCredentialsValid);
  EXPECT_EQ(withReplies({Reply(500), daysLeft()}, validate), kQVCredentialsValid);
  EXPECT_EQ(withReplies({Reply(500), Reply(404)}, validate), kQVErrorNotFound);
  EXPECT_EQ(withReplies({Reply(401)}, validate), kQVErrorNotAuthorized);
  EXPECT_EQ(withReplies({fault("<int>403</int>")}, validate), kQVErrorNotAuthorized);
  EXPECT_EQ(withReplies({answer("unknown", "")}, validate), kQVErrorGeneral);

  grantPublicAccess();
  EXPECT_EQ(withReplies({Reply(401)}, validate), kQVCredentialsValid);
  EXPECT_EQ(withReplies({answer("unknown", "")}, validate), kQVCredentialsValid);
}

TEST_F(MemberAccount, ValidationAsATransactionIgnoresPublicAccess) {
  grantPublicAccess();
  const auto validate = &QVMemberAccount::_credentialsAreValid;
  EXPECT_EQ(withReplies({Reply(500), daysLeft()}, validate)->result(), true);
  EXPECT_EQ(withReplies({Reply(500), Reply(503)}, validate)->httpStatusCode(), 503);
  EXPECT_EQ(withReplies({fault("<int>403</int>")}, validate)->errorType(), kQVErrorNotAuthorized);
  EXPECT_EQ(withReplies({answer("unknown", "")}, validate)->errorType(), kQVErrorGeneral);

  const auto refused = withReplies({Reply(401)}, validate);
  EXPECT_TRUE(refused->isSuccessful());
  EXPECT_EQ(refused->result(), false);
}

TEST_F(MemberAccount, PublicAccessHasTheDiskAloneAndNeedsNoQuery) {
  grantPublicAccess();
  const auto delegate = CountingDelegate::of(*account);
  const auto services = account->servicesAvailableForAccount();
  EXPECT_EQ(delegate->successes, 1);
  EXPECT_EQ(services->result(), Array{kQVVelloxService});
  EXPECT_THAT(server.requests(kQuery), IsEmpty());
}

TEST_F(MemberAccount, ItsSessionsFollowItsModeAndItsDelegateAndItsLateDiskHost) {
  auto delegate = CountingDelegate::of(*account);
  account->setIsSynchronous(true);
  account->_setDiskHost("disk.example", 8080, "http");

  const auto plain = account->_velloxSession();
  EXPECT_EQ(plain, account->_velloxSession());
  EXPECT_EQ(plain->_sessionData()->host(), "disk.example");
  EXPECT_TRUE(plain->isSynchronous());
  EXPECT_EQ(plain->delegate(), delegate);

  const auto secure = account->_secureVelloxSession();
  EXPECT_EQ(secure->getDataAtPath("/a")->httpStatusCode(), 404);
  EXPECT_EQ(server.lastRequest().url(), "https://vellox.orvane.example/a%26b/a");

  delegate = CountingDelegate::of(*account);
  for (const auto& session : {plain, secure}) {
    EXPECT_FALSE(session->isSynchronous());
    EXPECT_EQ(session->delegate(), delegate);
  }
}

TEST_F(MemberAccount, MayBeDroppedWhileItsTransactionsAreUnderWay) {
  const Gate gate;
  server.on(kQuery, daysLeft().heldBy(gate));
  server.on({.host = "publish.orvane.example"}, Reply(200, "text").heldBy(gate));
  account->setManagedName("somebody else");
  const auto delegate = CountingDelegate::of(*account);
  const auto disk = account->_velloxSession();
  const auto days = account->daysLeftUntilExpiration();
  const auto get = disk->getDataAtPath("/a");

  const std::weak_ptr<QVMemberAccount> watched = std::exchange(account, nullptr);
  server.waitForRequests(1, {"HEAD"});
  gate.open();
  delegate->waitFor(2);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(days->result(), 12);
  EXPECT_EQ(get->result(), Data("text"));
  EXPECT_EQ(disk->owner(), "a&b");
}

TEST_F(MemberAccount, TakesItsSessionsAndTheirCommentLoginsWithIt) {
  server.on(kQuery, Reply::xml(200,
                               "<methodResponse><params><param><value><boolean>1</boolean></value></param>"
                               "</params></methodResponse>"));
  std::vector<std::weak_ptr<void>> watched{account};
  for (const auto& session : {account->_velloxSession(), account->_secureVelloxSession()}) {
    EXPECT_TRUE(session->removeCommentsForResourceAtPath("/a")->isSuccessful());
    watched.insert(watched.end(), {session, session->_commentStore()});
  }

  server.forgetRequests();
  account.reset();
  for (const auto& object : watched) EXPECT_TRUE(object.expired()) << &object - watched.data();
  EXPECT_THAT(server.requests(kQuery), SizeIs(2));
  EXPECT_THAT(server.lastRequest().body, HasSubstr("comment.terminateSession"));
}

TEST_F(MemberAccount, AGroupIsNamedAfterItsOwnerAsBothAreNow) {
  const auto group = QVGroup::groupWithName("team", account);
  EXPECT_EQ(group->principalID(), "/_groups/team@a&b");
  group->setName("club");
  account->_setName("alice");
  EXPECT_EQ(group->principalID(), "/_groups/club@alice");
}

TEST_F(MemberAccount, FindsTheSignUpPageStepByStep) {
  writePreferences({{"TarvikLanguages", Array{"Danish", "pt_BR"}}});
  synchronizePreferences();
  const auto page = [](std::optional<std::string> id) {
    return QVMemberAccount::signUpURLWithApplicationID(id)->text();
  };
  EXPECT_EQ(page("demo"), "http://www.orvane.example/");

  serveConfiguration(server, {{"referralLookupURL", "https://refer.example:8443/partners/lookup"},
                              {"signUpURL", Dictionary{{"fr", "http://all/fr"}, {"en", "http://all/en"}}}});
  const Reply own(200, R"({signUpURL = {en = "http://own/en"; pt = "http://own/pt";};})");
  server.on({"GET", "/partners/lookup/D/demo.plist", "refer.example"}, own);
  server.on({"GET", "/partners/lookup/_Other/4you.plist"}, own);
  server.on({"GET", "/partners/lookup/G/gone.plist"}, Reply::redirect(302, "/partners/lookup/D/demo.plist"));
  server.on({"GET", "/partners/lookup/T/text.plist"}, Reply(200, "{signUpURL = text;}"));

  EXPECT_EQ(page("demo"), "http://own/pt");
  EXPECT_EQ(page("4you"), "http://own/pt");
  for (const char* id : {"gone", "text", "none", "too long", ""}) EXPECT_EQ(page(id), "http://all/en") << id;
  EXPECT_EQ(page(std::nullopt), "http://all/en");
}

}  // namespace
}  // namespace orvane::test
