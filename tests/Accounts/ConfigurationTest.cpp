#include <gmock/gmock.h>

#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/Accounts/QVConfigurationSession.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/ClientConfiguration.h"
#include "tests/harness/DiskFixtures.h"

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

class Configuration : public ::testing::Test {
 protected:
  Configuration() { server.actAsProxy(); }

  static Value fetch(std::string_view url) { return QVUtilities::_fetchConfigsWithURL(URL::parse(url)); }

  ScriptedServer server;
  const QVConfig& config = QVConfig::sharedInstance();
};

TEST(UnreachableConfiguration, LeavesTheBuiltInValues) {
  const QVConfig& config = QVConfig::sharedInstance();
  EXPECT_EQ(config._reportingURL()->text(), "https://reporting.orvane.example/tallyer");
  EXPECT_EQ(config._trackingURL()->text(), "http://publish.orvane.example/");
  EXPECT_EQ(config._indexingURL()->text(), "http://webservices.orvane.example/");
  EXPECT_EQ(config._mobilePublishConfigURL()->text(), "https://www.orvane.example/Gantrel/MobileServices.xka/xmlrpc");
  EXPECT_EQ(config._commentsURL()->text(), "http://www.orvane.example/Gantrel/WSComments.xka/xmlrpc");
  EXPECT_EQ(config._commentsBatchSize(), 50u);
  EXPECT_EQ(config._indexingBatchSize(), 50u);
}

TEST_F(Configuration, IsFetchedOnceForAllThreadsAndUnusableValuesFallBack) {
  serveConfiguration(server, {{"commentsURL", "https://talk.example/rpc"},
                              {"reportingURL", "no URL"},
                              {"indexingURL", 7},
                              {"commentsBatchSize", "20"},
                              {"indexingBatchSize", -5}});
  {
    std::jthread threads[4];
    for (auto& thread : threads) thread = std::jthread([this] { EXPECT_EQ(config._commentsBatchSize(), 20u); });
  }
  EXPECT_EQ(config._commentsURL()->text(), "https://talk.example/rpc");
  EXPECT_EQ(config._reportingURL()->host(), "reporting.orvane.example");
  EXPECT_EQ(config._indexingURL()->host(), "webservices.orvane.example");
  EXPECT_EQ(config._indexingBatchSize(), 50u);

  ASSERT_THAT(server.requests(), SizeIs(1));
  EXPECT_EQ(server.lastRequest().scheme, "http");
  EXPECT_THAT(*server.lastRequest().header("User-Agent"), HasSubstr("; ----)"));
}

TEST_F(Configuration, AFailedFetchIsNotRepeated) {
  serveConfiguration(server, {{"commentsBatchSize", 20}});
  server.enqueue(kConfigurationRoute, Reply(500, "{commentsBatchSize = 9;}"));
  EXPECT_EQ(config._commentsBatchSize(), 50u);
  EXPECT_EQ(config._commentsBatchSize(), 50u);
}

TEST_F(Configuration, AnAbortedFetchIsRepeated) {
  serveConfiguration(server, {{"commentsBatchSize", 20}});
  abortDuringConfigurationFetch(server, [this] { EXPECT_EQ(config._commentsBatchSize(), 50u); });
  EXPECT_EQ(config._commentsBatchSize(), 20u);
}

TEST_F(Configuration, MayBeAskedByTheThreadThatIsFetchingIt) {
  serveConfiguration(server, {{"commentsBatchSize", 20}});
  std::size_t inner = 0;
  const auto port = std::make_shared<RunLoopPort>();
  RunLoop::current().add(port, OrvaneKitTQOperationRunLoopMode);
  port->send([&] { inner = config._commentsBatchSize(); });

  EXPECT_EQ(config._commentsBatchSize(), 20u);
  EXPECT_EQ(inner, 20u);
}

TEST_F(Configuration, FollowsTheLocationThatItNames) {
  const Dictionary last{{"configurationURL", "https://b.example:8443/c/last%20one"}, {"n", 2}};
  server.on({.path = "/c/first"}, propertyListReply(Dictionary{{"configurationURL", last["configurationURL"]}}));
  server.on({.path = "/c/last%20one"}, propertyListReply(last));

  EXPECT_EQ(fetch("http://a.example:8080/c/first"), last);
  const auto requests = server.requests();
  ASSERT_THAT(requests, SizeIs(2));
  EXPECT_EQ(requests[0].url(), "http://a.example/c/first");
  EXPECT_EQ(requests[1].url(), "https://b.example/c/last%20one");
}

TEST_F(Configuration, AnEndlessChainEndsWithTheTenth) {
  server.otherwise([](const Request& request) {
    return propertyListReply(Dictionary{{"configurationURL", request.url() + "x"}, {"path", request.path}});
  });
  EXPECT_EQ(fetch("http://a.example/c/x")["path"], "/c/xxxxxxxxxx");
  EXPECT_THAT(server.requests(), SizeIs(10));
}

TEST_F(Configuration, ABrokenChainGivesNone) {
  for (const char* url : {"http://a.example/", "http://a.example", "/c/relative", ""}) {
    EXPECT_TRUE(fetch(url).isNone()) << url;
  }
  EXPECT_THAT(server.requests(), IsEmpty());

  const CapturedLog log;
  server.on({.path = "/c/first"}, Reply(200, "{configurationURL = \"http://a.example/c/second\";}"));
  for (const Reply& second : {Reply(404), Reply(200, "(a, list)"), Reply(200, "{ cut")}) {
    server.on({.path = "/c/second"}, second);
    EXPECT_TRUE(fetch("http://a.example/c/first").isNone());
  }
  EXPECT_THAT(log.text(), Not(IsEmpty()));
}

TEST_F(Configuration, SessionFetchesOverHTTPSAndOnlyWhatHasChanged) {
  const auto session = QVConfigurationSession::configurationSession();
  const auto delegate = CountingDelegate::of(*session);
  server.enqueue(Reply(200, "contents"));
  const auto get = session->getDataAtPath("a b/c");
  delegate->waitFor(1);
  EXPECT_EQ(get->result(), Data("contents"));
  EXPECT_EQ(get->_notes(), kQVConfigurationRequest);
  EXPECT_EQ(server.lastRequest().url(), "https://configuration.orvane.example/a%20b/c");
  EXPECT_FALSE(server.lastRequest().header("If-Modified-Since"));

  session->setIsSynchronous(true);
  server.enqueue(Reply(304));
  const auto unchanged = session->getDataAtPath("", Date(784111777));
  EXPECT_TRUE(unchanged->isSuccessful());
  EXPECT_TRUE(unchanged->result().isNone());
  EXPECT_EQ(server.lastRequest().header("If-Modified-Since"), "Sun, 06 Nov 1994 08:49:37 GMT");

  const auto missing = session->getDataAtPath("/missing");
  EXPECT_EQ(missing->errorType(), kQVErrorNotFound);
  EXPECT_THAT(server.requestLines(), ElementsAre("GET /a%20b/c", "GET /", "GET /missing"));
}

}  // namespace
}  // namespace orvane::test
