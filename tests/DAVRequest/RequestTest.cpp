#include <cerrno>
#include <filesystem>
#include <thread>

#include <OrvaneKit/DAVRequest/CollectionMethods.h>
#include <OrvaneKit/Support/QVFileData.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "platform/Text.h"
#include "tests/DAVRequest/ProbeRequest.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/Preferences.h"
#include "tests/harness/Repeated.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

using namespace testing;

constexpr char kBrokenReply[] = "Error domain 4 -1";
constexpr char kAborted[] = "TQErrorDomain 1";

std::string posixError(int code) { return concat(OrvaneKitTQPOSIXErrorDomain, ' ', code); }

/// Ends the connection with the reply, so that the next attempt opens one of its own.
Reply closing(const Reply& reply) { return reply.withHeader("Connection", "close"); }

using DAVRequest = ScriptedEndpoint;

TEST_F(DAVRequest, QuotesAPathButNeitherAnEscapedURINorAURL) {
  const auto withQuery = probe(session, "GET", "/a b?%");
  withQuery->setQueryString("x=%20&y");
  withQuery->run();
  std::make_shared<ProbeRequest>(session, "GET", EscapedURI{"/a%20b/../c"})->run();
  OrvaneKitDAVRequest::requestWithURL(*URL::parse(server.url("/a%20b%2Fc?q=%26")), "GET")->dispatch();
  EXPECT_THAT(server.requestLines(),
              ElementsAre("GET /a%20b%3F%25?x=%20&y", "GET /a%20b/../c", "GET /a%20b%2Fc?q=%26"));

  EXPECT_FALSE(OrvaneKitDAVRequest::requestWithURL(*URL::parse("/relative"), "GET"));
  EXPECT_FALSE(OrvaneKitDAVRequest::requestWithSession(nullptr, "GET", "/"));
}

TEST_F(DAVRequest, WritesLockTokensAsLists) {
  const auto request = probe(session);
  request->grantRequestWithLockTokens({});
  EXPECT_TRUE(request->requestHeaders().empty());
  request->setHeader("if", "earlier");
  request->grantRequestWithLockTokens({"a", std::nullopt, "b"});
  EXPECT_EQ(request->requestHeaders(), Dictionary({{"if", "(<a>) () (<b>)"}}));
}

TEST_F(DAVRequest, HeaderThatWouldBreakItsLineSendsNothing) {
  for (const std::string& text : {std::string("a\r\nX: y"), std::string("a\nb"), std::string("a\0b", 3)}) {
    const auto badName = probe(session);
    const auto badValue = probe(session);
    const auto badSession = probe(sessionFor(server.url()));
    badName->setHeader(text, "value");
    badValue->setHeader("Name", text);
    badSession->session()->_setClientID(text);
    for (const auto& request : {badName, badValue, badSession}) EXPECT_EQ(request->run(), "DAVErrorDomain 1");
  }
  EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(DAVRequest, ReportsEachStageOfAnExchange) {
  server.enqueue(Reply(404, "missing", {{"ETag", "tag"}}));
  const auto request = probe(session, "POST", "/", Data("question"));
  EXPECT_EQ(request->responseContentLength(), -2);
  EXPECT_EQ(request->run(), "404");
  request->dispatch();

  EXPECT_THAT(server.requests(), ElementsAre(Field(&Request::body, "question")));
  EXPECT_THAT(request->httpStatus(), Optional(StartsWith("HTTP/1.1 404")));
  EXPECT_EQ(request->responseHeader("etag"), "tag");
  EXPECT_EQ(request->reader->bytes, "missing");
  EXPECT_EQ(request->reader->ends, 1);
  EXPECT_THAT(request->listener->names,
              ElementsAre("mark 1", "mark 2", "DAVRequestPutDataNotification", "DAVAcceptingHeadersNotification",
                          "DAVRequestReadDataNotification", OrvaneKitTQOperationEndedNotification));

  const Dictionary& infos = request->listener->lastInfos;
  EXPECT_EQ(infos[OrvaneKitDAVRequestPutDataNotification],
            Dictionary({{"DAVRequestPutLength", 8}, {"DAVRequestContentLength", 8}}));
  EXPECT_EQ(infos[OrvaneKitDAVRequestReadDataNotification],
            Dictionary({{"DAVResponseDataChunk", Data("missing")},
                        {"DAVResponseReadLength", 7},
                        {"DAVResponseContentLength", 7},
                        {"DAVResponseHeaders", request->responseHeaders()}}));

  EXPECT_TRUE(request->mapStatus({{403, kDAVErrorForbidden}}));
  EXPECT_TRUE(request->mapStatus({{404, kDAVSuccess}}, kDAVErrorUnexpectedStatus));
  EXPECT_FALSE(request->mapStatus({{200, kDAVSuccess}}, kDAVErrorUnexpectedStatus));
  EXPECT_EQ(request->outcome(), "DAVErrorDomain 30");
}

TEST_F(DAVRequest, SendsAsMuchOfTheBodyAsItIsTold) {
  server.otherwise(Reply(200, "unannounced").chunked(3));
  const auto empty = probe(session, "PUT", "/", Data());
  EXPECT_EQ(empty->run(), "200");
  EXPECT_EQ(server.lastRequest().header("Content-Length"), "0");
  EXPECT_EQ(empty->requestLength(), -1);
  EXPECT_EQ(empty->responseContentLength(), -1);
  EXPECT_EQ(empty->readLength(), 11);

  for (const auto& [length, outcome] : {std::pair(2, "200"), {5, "DAVErrorDomain 1"}}) {
    const auto request = probe(session, "PUT", "/", Data("abcd"));
    request->setRequestLength(length);
    EXPECT_EQ(request->run(), outcome);
    EXPECT_EQ(server.lastRequest().body, "ab");
  }
}

TEST_F(DAVRequest, ReadersErrorCountsInTheBodyAndAtItsEnd) {
  server.otherwise(Reply(200, "body"));
  for (const bool inBody : {true, false}) {
    const auto request = probe(session);
    request->reader->onRead = [inBody](OrvaneKitDAVRequest& running, bool isChunk) {
      if (isChunk == inBody) running.setError(OrvaneKitTQError("reader", 7));
    };
    EXPECT_EQ(request->run(), "reader 7");
    EXPECT_EQ(request->listener->lastInfos.contains(OrvaneKitDAVRequestReadDataNotification), !inBody);
  }
  EXPECT_THAT(server.requests(), SizeIs(2));
}

TEST_F(DAVRequest, MakesThreeAttemptsBesidesRedirectsAndChallenges) {
  session->setUsername("alice", "a");
  for (const Reply& reply : {closing(Reply::redirect(302, "moved/")), Reply::reset(), closing(basicChallenge()),
                             Reply(200, "first try").cutAfter(5), Reply(200, "second")}) {
    server.enqueue(reply);
  }
  const auto request = probe(session);
  EXPECT_EQ(request->run(), "200");
  EXPECT_EQ(request->reader->bytes, "second");
  EXPECT_EQ(request->reader->ends, 1);
  EXPECT_EQ(request->readLength(), 6);
  EXPECT_THAT(server.requests({"GET", "/moved/"}), SizeIs(4));
}

TEST_F(DAVRequest, ReplyThatKeepsBreakingOffIsAnError) {
  for (const Reply& reply : {Reply(200, "abcdef").cutAfter(3), Reply(200, "abcdef").cutAfter(0),
                             Reply(200, "abcdef").chunked(2).cutAfter(4), Reply::raw("nonsense\r\n\r\n")}) {
    server.forgetRequests();
    server.otherwise(reply);
    const auto request = probe(session);
    EXPECT_EQ(request->run(), kBrokenReply);
    EXPECT_EQ(request->reader->ends, 0);
    EXPECT_THAT(server.requests(), SizeIs(3));
  }

  const ReservedPort closed;
  EXPECT_EQ(probe(OrvaneKitDAVSession::sessionWithScheme("http", kLoopback, closed.number()))->run(),
            posixError(ECONNREFUSED));
}

TEST_F(DAVRequest, FailedConnectionDoesNotInheritTheStatusOfAChallenge) {
  session->setUsername("alice", "a");
  server.enqueue(basicChallenge());
  server.otherwise(Reply::reset());
  const auto request = probe(session);
  EXPECT_EQ(request->run(), posixError(ECONNRESET));
  EXPECT_EQ(request->httpStatusCode(), 0);
}

TEST_F(DAVRequest, ReaderDecidesWhatFollowsABrokenBody) {
  server.enqueue(Reply(207, "whole\n\n").cutAfter(5));
  const auto whole = probe(session);
  EXPECT_EQ(whole->run(), "207");
  EXPECT_EQ(whole->reader->ends, 1);

  const CapturedLog log;
  server.enqueue(Reply(200, "abcdef").cutAfter(3));
  const auto stuck = probe(session);
  stuck->reader->canStartAfresh = false;
  EXPECT_EQ(stuck->run(), kBrokenReply);
  EXPECT_EQ(log.text(), "Could not retry request.\n");
  EXPECT_THAT(server.requests(), SizeIs(2));
}

TEST_F(DAVRequest, UploadsTheSameFileAgainAfterAChallenge) {
  const TemporaryFolder folder;
  const std::string contents = repeated("0123456789abcde", 100'000);
  session->setUsername("alice", "a");
  server.otherwise([&](const Request& arrived) {
    if (arrived.header("Authorization")) return Reply(201);
    std::filesystem::rename(folder.write("saved anew", "longer " + contents), folder.path("a"));
    return basicChallenge();
  });

  const auto request = probe(session, "PUT", "/", Data(QVFileData::dataWithLocalFile(folder.write("a", contents))));
  EXPECT_EQ(request->run(), "201");
  EXPECT_TRUE(server.lastRequest().body == contents);
  EXPECT_EQ(request->putLength(), std::ssize(contents));

  for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code closedMeanwhile;
    EXPECT_THAT(std::filesystem::read_symlink(descriptor, closedMeanwhile).string(), Not(StartsWith(folder.path("a"))));
  }
}

TEST_F(DAVRequest, FileThatShrinksGrowsOrVanishesFailsItsUpload) {
  struct Shrinker : TQNotificationDelegate {
    void operationNotify(OrvaneKitTQOperation&, const Notification& notification) override {
      if (notification.name == OrvaneKitDAVRequestPutDataNotification) std::filesystem::resize_file(path, 10);
    }
    std::string path;
  };
  const TemporaryFolder folder;
  const auto shrinker = std::make_shared<Shrinker>();
  shrinker->path = folder.write("a", "");
  std::filesystem::resize_file(shrinker->path, 1U << 30);
  const Data file(QVFileData::dataWithLocalFile(shrinker->path));

  const auto request = probe(session, "PUT", "/", file);
  request->setNotificationDelegate(shrinker);
  EXPECT_EQ(request->run(), posixError(EIO));

  const Data outgrown(QVFileData::dataWithLocalFile(shrinker->path));
  std::filesystem::resize_file(shrinker->path, 11);
  EXPECT_EQ(probe(session, "PUT", "/", outgrown)->run(), posixError(EIO));

  std::filesystem::remove(shrinker->path);
  ASSERT_EQ(file.view(), "");
  EXPECT_EQ(probe(session, "PUT", "/", file)->run(), posixError(ENOMEM));
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(DAVRequest, SilenceTimesOutWithoutARetry) {
  session->setReadTimeOut(1);
  server.otherwise(Reply::never());
  EXPECT_EQ(probe(session)->run(), "TQErrorDomain 2");
  server.waitForRequests(1);
  server.waitUntilDisconnected();
  EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(DAVRequest, IsWatchedAndAbortedFromAnotherThread) {
  server.enqueue(Reply(200, "abcdef").pausedAfter(3, Gate()));
  std::promise<void> bodyBegan;
  const auto request = probe(session);
  request->reader->onRead = [&bodyBegan](OrvaneKitDAVRequest& running, bool) {
    if (running.readLength() == 3) bodyBegan.set_value();
  };
  request->async();

  const std::future<void> began = bodyBegan.get_future();
  while (began.wait_for(std::chrono::seconds(0)) != std::future_status::ready && !request->hasEnded()) {
    session->setUserAgent(request->responseHeader("Content-Length").value_or(request->uri()));
  }
  EXPECT_EQ(request->operationTotal(), 6);
  request->abortOperation();
  EXPECT_EQ(request->awaitOutcome(), kAborted);
  EXPECT_EQ(request->reader->ends, 0);
  server.waitUntilDisconnected();
  EXPECT_THAT(server.requests(), SizeIs(1));
}

TEST_F(DAVRequest, IsEndedByAnotherThread) {
  server.enqueue(Reply(200, "abcdef").pausedAfter(3, Gate()));
  const auto request = probe(session);
  request->setNotificationDelegate({});  // It would be told on both threads.
  std::jthread runner([&request] { request->dispatch(); });
  server.waitForRequests(1);
  request->endOperationWithError(OrvaneKitTQError("elsewhere", 5));
  runner.join();

  EXPECT_EQ(request->outcome(), "elsewhere 5");
  EXPECT_EQ(request->reader->ends, 0);
  server.waitUntilDisconnected();
}

TEST_F(DAVRequest, AbortWhileADelegateIsAskedSendsNothingMore) {
  // Its own request runs the loop, in which the abort arrives.
  struct Aborter : DAVSessionDelegate {
    bool sessionAuthenticateForURL(OrvaneKitDAVSession&, const URL& url, const std::optional<std::string>&, int,
                                   std::string& username, std::string& password) override {
      request->abortOperation();
      OrvaneKitDAVRequest::requestWithURL(url, "GET")->dispatch();
      username = password = "alice";
      return true;
    }
    std::shared_ptr<ProbeRequest> request;
  };
  const auto aborter = std::make_shared<Aborter>();
  aborter->request = probe(session, "DELETE");
  session->setDelegate(aborter);
  server.enqueue(basicChallenge());

  aborter->request->async();
  EXPECT_EQ(aborter->request->awaitOutcome(), kAborted);
  while (session->workerThreadsCount() > 0) std::this_thread::yield();
  EXPECT_THAT(server.requestLines(), ElementsAre("DELETE /"));
}

TEST_F(DAVRequest, RunsOnAnyThreadAndInsideAnother) {
  server.otherwise(Reply(200, "body"));
  std::thread([this] {
    const auto outer = probe(session);
    outer->reader->onRead = [this](OrvaneKitDAVRequest&, bool) { EXPECT_EQ(probe(session)->run(), "200"); };
    EXPECT_EQ(outer->run(), "200");
    EXPECT_EQ(outer->reader->bytes, "body");
  }).join();
}

TEST(DAVRequestAttempts, KeptConnectionThatDiesCostsOneOfThreeSendsAndEachShowsInTheLog) {
  writePreferences({{kQVLoggingLevel, kQVDebugLogging}});
  ScriptedServer server;
  server.otherwise(Reply::close());
  const auto session = sessionFor(server.url());
  const TemporaryFolder folder;
  const std::string longBytes = repeated("0123456789abcde", 5'000);  // Streamed, where a short body goes with the head.
  const struct {
    std::string method;
    std::optional<Data> body;
    std::vector<Reply> replies;  // After those, the connection is closed without an answer.
    std::string outcome;
    std::size_t sends;
  } cases[] = {
      {"PUT", Data("hello"), {}, posixError(ECONNRESET), 3},
      {"PUT", Data(longBytes), {}, posixError(ECONNRESET), 3},
      {"PUT", Data(QVFileData::dataWithLocalFile(folder.write("short", "hello"))), {}, posixError(ECONNRESET), 3},
      {"PUT", Data(QVFileData::dataWithLocalFile(folder.write("long", longBytes))), {}, posixError(ECONNRESET), 3},
      {"PUT", Data(QVFileData::dataWithLocalFile(folder.path("long"))), {Reply::close(), Reply(201)}, "201", 2},
      {"GET", std::nullopt, {Reply::close(), Reply(200, "body")}, "200", 2},
  };
  for (const bool isAsync : {false, true}) {
    for (const auto& row : cases) {
      SCOPED_TRACE(testing::Message() << row.method << ' ' << (row.body ? row.body->size() : 0) << ' ' << isAsync);
      const auto run = [isAsync](ProbeRequest& request) {
        if (!isAsync) return request.run();
        request.async();
        return request.awaitOutcome();
      };
      server.forgetRequests();
      server.enqueue(Reply(200, "kept"));
      ASSERT_EQ(run(*probe(session)), "200");

      for (const Reply& reply : row.replies) server.enqueue(reply);
      const CapturedLog log;
      const auto request = probe(session, row.method, "/a", row.body);
      EXPECT_EQ(run(*request), row.outcome);

      const std::vector<Request> sent = server.requests({row.method, "/a"});
      ASSERT_THAT(sent, SizeIs(row.sends));
      EXPECT_EQ(sent.front().connection, server.requests().front().connection);
      const std::string expectedBody = row.body ? std::string(row.body->view()) : "";
      for (const Request& each : sent) EXPECT_TRUE(each.body == expectedBody);
      std::size_t dumps = 0;
      for (std::size_t at = 0; (at = log.text().find("\n\nREQUEST (", at)) != std::string::npos; ++at) ++dumps;
      EXPECT_EQ(dumps, row.sends);
    }
  }
}

TEST(DAVRequestDump, ShowsTheExchangeButNoSecret) {
  writePreferences({{kQVLoggingLevel, kQVDebugLogging}});
  ScriptedServer server;
  const auto session = sessionFor(server.url());
  session->setUsername("alice", "s3cret<&> w0rd");
  session->_setUseBasicAuth(true);

  const auto dumpOf = [&](const char* method, const std::string& body, bool carriesSecrets = false) {
    const CapturedLog log;
    server.enqueue(Reply(200, "re: " + body, {{"Set-Cookie", "crumb"}, {"Location", "//bob:crumb@host/"}}));
    const auto request = probe(session, method, "/a", Data(body));
    request->setHeader("Cookie", "crumb");
    request->setQueryString(carriesSecrets ? "key=s3cret%3C%26%3E+w0rd" : "q");
    request->setCarriesSecrets(carriesSecrets);
    request->run();
    return log.text();
  };

  const std::string plain = dumpOf("POST", "hello");
  EXPECT_THAT(plain,
              ContainsRegex("^\n\nREQUEST \\(0x[0-9a-f]+\\): POST " + server.url("/a") + "\\?q\n.*\n\nhello\n\n"));
  EXPECT_THAT(plain, ContainsRegex("\n\nRESPONSE \\(0x[0-9a-f]+\\): HTTP/1.1 200.*\n\nre: hello\n\n"));
  EXPECT_THAT(plain, AllOf(HasSubstr("Zonpack2Zub"), Not(HasSubstr("crumb")), Not(HasSubstr("Basic"))));
  EXPECT_THAT(dumpOf("PUT", "hello"), HasSubstr("\n\n<REQUEST-BODY-OMITTED>\n"));
  EXPECT_THAT(dumpOf("GET", "hello"), HasSubstr("\n\n<RESPONSE-BODY-OMITTED>\n"));

  for (const char* body : {"s3cret<&> w0rd", "<v>s3cret&lt;&amp;&#62; w0rd</v>", "v=s3cret%3C%26%3E%20w0rd",
                           "<newPassWord>other w0rd</newPassWord>", "<href>http://bob:w0rd@host/</href>"}) {
    EXPECT_THAT(dumpOf("POST", body), Not(HasSubstr("w0rd")));
  }
  EXPECT_THAT(dumpOf("POST", "<string>other w0rd</string>", true), Not(HasSubstr("w0rd")));

  // Read while it comes, and still shown whole.
  const std::string listed = "<multistatus xmlns='DAV:'><response><href>/a/b</href></response></multistatus>";
  server.enqueue(Reply(207, listed).chunked(16));
  const CapturedLog log;
  OrvaneKitDAVListMembers::listMembersRequestWithSession(session, "/a", true)->dispatch();
  EXPECT_THAT(log.text(), ContainsRegex("\n\nRESPONSE \\(0x[0-9a-f]+\\): HTTP/1.1 207.*\n\n" + listed + "\n\n"));
}

}  // namespace
}  // namespace orvane::test
