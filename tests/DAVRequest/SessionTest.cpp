#include <OrvaneKit/Support/Base64.h>

#include "platform/ProxySettings.h"
#include "platform/Text.h"
#include "tests/DAVRequest/ProbeRequest.h"
#include "tests/harness/ApacheServer.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/ProxyServer.h"

namespace orvane::test {
namespace {

using namespace testing;

constexpr char kFile[] = "/alice/Documents/a.txt";

std::string basic(const std::string& credentials) { return "Basic " + QV_base64_encode(credentials); }

/// The header of each request, with "-" where it is missing.
std::vector<std::string> valuesOf(std::string_view header, const std::vector<Request>& requests) {
  std::vector<std::string> values;
  for (const Request& request : requests) values.push_back(request.header(header).value_or("-"));
  return values;
}

std::shared_ptr<OrvaneKitDAVSession> aliceAt(const std::string& url) {
  auto session = sessionFor(url);
  session->setUsername("alice", kPassword);
  return session;
}

/// Answers each challenge with the next of its passwords.
struct Keeper : DAVSessionDelegate, DAVProxiesDelegate {
  explicit Keeper(std::vector<std::optional<std::string>> answers) : passwords(std::move(answers)) {}

  bool sessionAuthenticateForURL(OrvaneKitDAVSession& session, const URL& url, const std::optional<std::string>& realm,
                                 int attempt, std::string& username, std::string& password) override {
    questions.push_back(concat(url.text(), ' ', realm.value_or("-"), ' ', attempt));
    session.hasCredentials();  // Would wait for ever if the session's lock were held.
    if (attempt >= std::ssize(passwords)) return false;
    username = "keeper";
    password = *passwords[static_cast<std::size_t>(attempt)];
    return true;
  }

  bool sessionProxyAuthenticateForScheme(OrvaneKitDAVSession&, std::string_view scheme, const std::string& host,
                                         int port, int attempt, std::optional<std::string>& username,
                                         std::optional<std::string>& password) override {
    questions.push_back(concat(scheme, ' ', host, ':', port, ' ', attempt));
    if (attempt >= std::ssize(passwords)) return false;
    username = "keeper";
    password = passwords[static_cast<std::size_t>(attempt)];
    return true;
  }

  std::vector<std::optional<std::string>> passwords;
  std::vector<std::string> questions;
};

using Passwords = std::vector<std::optional<std::string>>;
using DAVSession = ScriptedEndpoint;

TEST_F(DAVSession, NeedsAWholeEndpoint) {
  EXPECT_EQ(sessionFor("http://host/a")->port(), 80);
  EXPECT_EQ(sessionFor("https://host")->port(), 443);
  EXPECT_EQ(sessionFor("http://[::1]:81")->URLToURI("/a%20b")->text(), "http://[::1]:81/a%20b");
  EXPECT_FALSE(sessionFor("ftp://host/"));
  EXPECT_FALSE(sessionFor("/path"));
  EXPECT_THROW(OrvaneKitDAVSession("http", "host", 0), std::exception);
}

TEST_F(DAVSession, SendsItsHeadersInOrderAndLongCredentialsWhole) {
  const std::string password(2000, 'p');
  session->setUsername("alice", password);
  session->_setUseBasicAuth(true);
  session->_setClientID("client");
  session->_setTrustHeaderValue("group");
  session->_setContentType("text/plain");

  const auto create = probe(session, "QVCREATE", "/a", Data("abc"));
  create->setDoIncludeMethodHeader(true);
  create->setHeader("Depth", "0");
  create->setHeader("x-client-id", "own");
  create->run();
  EXPECT_EQ(server.lastRequest().line(), "POST /a");
  EXPECT_THAT(server.lastRequest().headers,
              ElementsAre(Key("Host"), Pair("X-Webdav-Method", "QVCREATE"), Pair("User-Agent", "Zonpack2Zub/0.1"),
                          Pair("Authorization", basic("alice:" + password)), Pair("X-Client-Id", "own"),
                          Pair("X-Source-Id", OrvaneKit_sourceId()), Pair("Wendle-Trust-Group", "group"),
                          Pair("Content-Type", "text/plain"), Pair("Depth", "0"), Pair("Content-Length", "3")));

  const auto get = probe(session);
  get->run();
  EXPECT_FALSE(server.lastRequest().header("Content-Type"));
  EXPECT_EQ(get->contentType(), "text/plain");
}

TEST_F(DAVSession, OwnCredentialsAnswerOnlyTheFirstChallengeAndAreRemembered) {
  server.otherwise(basicChallenge());
  EXPECT_EQ(probe(session)->run(), "DAVErrorDomain 3");
  EXPECT_FALSE(session->hasCredentials());

  session->setUsername("alice", "a");
  const auto refused = probe(session);
  EXPECT_EQ(refused->run(), "DAVErrorDomain 3");
  EXPECT_EQ(refused->httpStatusCode(), 401);
  EXPECT_THAT(refused->reader->statuses, IsEmpty());

  server.otherwise(Reply(200));
  EXPECT_EQ(probe(session)->run(), "200");
  session->clearAuthChallenge();
  EXPECT_EQ(probe(session)->run(), "200");
  EXPECT_THAT(valuesOf("Authorization", server.requests()),
              ElementsAre("-", "-", basic("alice:a"), basic("alice:a"), "-"));
}

TEST_F(DAVSession, ChallengeThatCannotBeAnsweredEndsTheRequest) {
  server.otherwise(Reply(401, "", {{"WWW-Authenticate", "Unheard"}}));
  session->setUsername("alice", "a");
  EXPECT_EQ(probe(session)->run(), "DAVErrorDomain 3");
  const auto keeper = std::make_shared<Keeper>(Passwords{"one", "two"});
  session->setDelegate(keeper);
  EXPECT_EQ(probe(session, "PUT", "/", Data("body"))->run(), "DAVErrorDomain 3");

  EXPECT_THAT(keeper->questions, IsEmpty());
  EXPECT_THAT(server.requests(), SizeIs(2));
  EXPECT_FALSE(session->hasCredentials());
}

TEST_F(DAVSession, DelegateIsAskedUntilItGivesUp) {
  server.otherwise(basicChallenge().withHeader("Realm", "disk"));
  session->setUsername("alice", "a");
  const auto keeper = std::make_shared<Keeper>(Passwords{"one", "two", ""});
  session->setDelegate(keeper);

  EXPECT_EQ(probe(session)->run(), "DAVErrorDomain 3");
  EXPECT_THAT(keeper->questions, ElementsAre(server.url() + " disk 0", EndsWith(" 1"), EndsWith(" 2")));
  EXPECT_THAT(valuesOf("Authorization", server.requests()), ElementsAre("-", basic("keeper:one"), basic("keeper:two")));
}

TEST_F(DAVSession, StaleNoncesAreAnsweredAnewButNotForEver) {
  const auto digest = [](const std::string& parameters) {
    return Reply(401, "", {{"WWW-Authenticate", "Digest realm=\"disk\", qop=\"auth\", " + parameters}});
  };
  session->setUsername("alice", "a");
  for (const Reply& reply : {digest("nonce=\"old\""), digest("nonce=\"new\", stale=true"), Reply(200)}) {
    server.enqueue(reply);
  }
  EXPECT_EQ(probe(session)->run(), "200");
  EXPECT_THAT(valuesOf("Authorization", server.requests()),
              ElementsAre("-", HasSubstr("nonce=\"old\""), HasSubstr("nonce=\"new\"")));

  server.otherwise(digest("nonce=\"never\", stale=true"));
  EXPECT_EQ(probe(session)->run(), "DAVErrorDomain 3");
}

TEST_F(DAVSession, FollowsFourRedirectsOfAReadAndNoOthers) {
  server.on({"", "/a/5"}, Reply::redirect(301, "4"));
  server.on({"", "/a/4"}, Reply::redirect(302, "/b/3"));
  server.on({"", "/b/3"}, Reply::redirect(307, "2"));
  server.on({"", "/b/2"}, Reply::redirect(302, server.url("/c d")));
  server.on({"", "/c%20d"}, Reply::redirect(302, "end?q"));
  server.on({"", "/end"}, Reply(200, "here"));

  const auto request = probe(session, "GET", "/a/4");
  EXPECT_EQ(request->run(), "200");
  EXPECT_EQ(request->reader->bytes, "here");
  EXPECT_TRUE(request->requestRedirected());
  EXPECT_EQ(server.lastRequest().line(), "GET /end?q");

  EXPECT_EQ(probe(session, "GET", "/a/5")->run(), "DAVErrorDomain 2");
  EXPECT_EQ(probe(session, "PUT", "/c d", Data("x"))->run(), "DAVErrorDomain 2");
  session->setBuiltinRedirect(false);
  EXPECT_EQ(probe(session, "GET", "/c d")->run(), "DAVErrorDomain 2");
}

TEST_F(DAVSession, RefusesUnusableLocations) {
  const CapturedLog log;
  for (const auto& [location, outcome] : {std::pair("file:///etc/passwd", "DAVErrorDomain 2"),
                                          {"http://bob:s3cret@host:port/", "DAVErrorDomain 1"},
                                          {"%zz", "DAVErrorDomain 1"},
                                          {"", "DAVErrorDomain 1"}}) {
    server.enqueue(Reply::redirect(302, location));
    EXPECT_EQ(probe(session)->run(), outcome) << location;
  }
  EXPECT_THAT(log.text(), HasSubstr(": can't get URL from redirection response (http://bob:********@host:port/)"));
  EXPECT_THAT(log.text(), HasSubstr("relative redirection response (%zz relative to " + server.url() + ")"));
}

TEST_F(DAVSession, SecretsFollowARedirectOnlyWithinTheEndpointOrUpToHTTPS) {
  server.actAsProxy();
  server.on({"GET", "/to"},
            [](const Request& request) { return request.header("Authorization") ? Reply(200) : basicChallenge(); });
  const struct {
    const char* from;
    const char* to;
    bool keepsSecrets;
  } cases[] = {{"http://disk.example", "http://DISK.example:80/to", true},
               {"http://disk.example", "https://disk.example/to", true},
               {"http://disk.example", "http://disk.example:81/to", false},
               {"http://disk.example", "http://other.example/to", false},
               {"http://disk.example", "https://other.example/to", false},
               {"https://disk.example", "https://disk.example:444/to", false},
               {"https://disk.example", "http://disk.example/to", false}};

  for (const auto& [from, to, keepsSecrets] : cases) {
    for (const std::string_view way : {"challenged", "preemptive", "own header"}) {
      SCOPED_TRACE(concat(from, " to ", to, ", ", way));
      server.forgetRequests();
      server.enqueue(Reply::redirect(302, to));
      const auto alice = aliceAt(from);
      alice->_setUseBasicAuth(way == "preemptive");
      const auto request = probe(alice);
      if (way == "own header") request->setHeader("authorization", "Token t");
      request->setHeader("cookie", "c");
      request->grantRequestWithLockToken("token");

      EXPECT_EQ(request->run(), keepsSecrets ? "200" : "DAVErrorDomain 3");
      for (const char* header : {"Authorization", "Cookie", "If"}) {
        EXPECT_EQ(server.lastRequest().header(header).has_value(), keepsSecrets) << header;
      }
    }
  }
}

TEST_F(DAVSession, DelegateAnswersForAnotherHostWhichNeverSeesTheRememberedAnswer) {
  ScriptedServer other;
  server.enqueue(basicChallenge());
  server.enqueue(Reply::redirect(302, other.url()));
  other.enqueue(basicChallenge());
  other.enqueue(Reply(200));
  const auto keeper = std::make_shared<Keeper>(Passwords{"first", "second"});
  session->setDelegate(keeper);

  EXPECT_EQ(probe(session)->run(), "200");
  EXPECT_THAT(valuesOf("Authorization", other.requests()), ElementsAre("-", basic("keeper:second")));
}

TEST_F(DAVSession, CertificateThatDoesNotVerifyFailsWithoutARetry) {
  for (const Certificate certificate : {Certificate::untrusted, Certificate::wrongName}) {
    server.setCertificate(certificate);
    EXPECT_THAT(probe(sessionFor(server.secureURL()))->run(), StartsWith(OrvaneKitTQHostcodeErrorDomain));
  }
  EXPECT_EQ(server.connectionCount(), 2);
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(DAVSession, ChoosesTheProxyByHost) {
  setenv("no_proxy", "inner.example", 1);
  server.actAsProxy();
  server.otherwise(Reply(200));
  const auto isProxied = [this](const std::string& host, bool bypass = false) {
    const auto direct = sessionFor(concat("http://", host, ':', server.port()));
    direct->setBypassProxies(bypass);
    EXPECT_EQ(probe(direct)->run(), "200") << host;
    return server.lastRequest().target != "/";
  };
  EXPECT_TRUE(isProxied(kProxiedLoopback));
  EXPECT_TRUE(isProxied("winner.example"));
  EXPECT_FALSE(isProxied(kProxiedLoopback, true));
  EXPECT_FALSE(isProxied(kLoopback));
  EXPECT_FALSE(isProxied("localhost"));

  for (const auto& [exception, proxied] : {std::pair(kProxiedLoopback, false), {"0.0.2", false}, {"7.0.0.2", true}}) {
    setenv("no_proxy", exception, 1);
    reloadProxySettings();
    EXPECT_EQ(isProxied(kProxiedLoopback), proxied) << exception;
  }

  server.enqueue(Reply(407));
  EXPECT_EQ(probe(session)->run(), "DAVErrorDomain 4");
}

TEST_F(DAVSession, ProxyAnswerServesAllSessionsUntilTheProxyChanges) {
  server.actAsProxy();
  server.otherwise(Reply(407));
  const auto fetch = [] { return probe(sessionFor("http://disk.example"))->run(); };
  EXPECT_EQ(fetch(), "DAVErrorDomain 4");

  const auto keeper = std::make_shared<Keeper>(Passwords{std::nullopt});
  OrvaneKitDAVSession::setProxiesDelegate(keeper);
  EXPECT_EQ(fetch(), "DAVErrorDomain 1");
  EXPECT_THAT(keeper->questions, ElementsAre(concat("http ", kLoopback, ':', server.port(), " 0")));

  keeper->passwords = {"one", "two"};
  server.forgetRequests();
  EXPECT_EQ(fetch(), "DAVErrorDomain 4");
  server.otherwise(Reply(200));
  EXPECT_EQ(fetch(), "200");
  EXPECT_THAT(valuesOf("Proxy-Authorization", server.requests()),
              ElementsAre("-", basic("keeper:one"), basic("keeper:two"), basic("keeper:two")));

  ScriptedServer otherProxy;
  otherProxy.actAsProxy();
  reloadProxySettings();
  fetch();
  EXPECT_THAT(valuesOf("Proxy-Authorization", otherProxy.requests()), ElementsAre("-"));
}

TEST_F(DAVSession, LimitsItsRunningRequestsAndNobodyElses) {
  OrvaneKitDAVSession::setMaxWorkerThreadsPerSession(2);
  const Gate gate;
  server.on({"GET", "/held"}, Reply(200).heldBy(gate));
  std::vector<std::shared_ptr<ProbeRequest>> requests;
  while (requests.size() < 6) requests.emplace_back(probe(session, "GET", "/held"))->async();

  const auto another = probe(sessionFor(server.url()));
  another->async();
  EXPECT_EQ(another->awaitOutcome(), "404");
  EXPECT_THAT(server.waitForRequests(2, {"GET", "/held"}), SizeIs(2));
  EXPECT_EQ(session->workerThreadsCount(), 2);

  gate.open();
  for (const auto& request : requests) EXPECT_EQ(request->awaitOutcome(), "200");
}

TEST_F(DAVSession, AdaptsItsBufferToTheReads) {
  std::vector<int> sizes;
  for (const int read : {1024, 4096, 16384, 65536, 32768, 1, 1, 1, 1, 1, 1, 1}) {
    session->correctBufferSizeWithSize(read);
    sizes.push_back(session->bufferSize());
  }
  EXPECT_THAT(sizes, ElementsAre(4096, 16384, 65536, 65536, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 1024));
}

TEST_F(DAVSession, TellsAnAdapterOfEachRequestOnce) {
  struct Counter : OrvaneKitDAVAdapter {
    void sessionCreatedRequest(OrvaneKitDAVSession&, OrvaneKitDAVRequest& request) override { log += request.uri(); }
    void sessionWillDestroyRequest(OrvaneKitDAVSession&, OrvaneKitDAVRequest&) override { log += " gone"; }
    std::string log;
  };
  const auto counter = std::make_shared<Counter>();
  session->addAdapter(counter);
  session->addAdapter(counter);
  probe(session, "GET", "/a")->run();
  EXPECT_EQ(counter->log, "/a gone");
}

class RealServer : public TestWithParam<std::tuple<Authentication, bool>> {
 protected:
  ApacheServer apache{{.authentication = std::get<0>(GetParam()), .https = std::get<1>(GetParam())}};
};

TEST_P(RealServer, OneChallengeServesManyRequestsOnFewConnections) {
  const auto alice = aliceAt(apache.url());
  const std::string contents(3'000'000, 'x');
  ASSERT_EQ(probe(alice, "PUT", kFile, Data(contents))->run(), "201");
  EXPECT_TRUE(apache.read(kFile) == contents);

  apache.write(kFile, "text");
  std::vector<std::shared_ptr<ProbeRequest>> requests;
  while (requests.size() < 60) requests.emplace_back(probe(alice, "GET", kFile))->async();
  for (const auto& request : requests) {
    EXPECT_EQ(request->awaitOutcome(), "200");
    EXPECT_EQ(request->reader->bytes, "text");
  }
  EXPECT_THAT(apache.requests(), Contains(Field(&ApacheServer::LoggedRequest::status, 401)).Times(1));
  EXPECT_LE(apache.connectionCount(), 6U);  // Two for the upload, and one for each worker.

  const auto stranger = sessionFor(apache.url());
  stranger->setUsername("alice", "a guess");
  EXPECT_EQ(probe(stranger, "GET", kFile)->run(), "DAVErrorDomain 3");
}

TEST_P(RealServer, IsReachedThroughAProxyThatDemandsCredentials) {
  const ProxyServer proxy("user", "right");
  const auto put = [&](const std::string& userInfo) {
    setProxyEnvironment(concat("http://", userInfo, kLoopback, ':', proxy.port()));
    reloadProxySettings();
    return probe(aliceAt(apache.url("/", kProxiedLoopback)), "PUT", kFile, Data("text"))->run();
  };
  EXPECT_EQ(put(""), "DAVErrorDomain 4");
  EXPECT_THAT(apache.requests(), IsEmpty());
  EXPECT_EQ(put("user:right@"), "201");
  EXPECT_EQ(apache.read(kFile), "text");
  EXPECT_THAT(proxy.waitForRequests(3), Each(StartsWith(apache.scheme() == "https" ? "CONNECT " : "PUT http://")));
}

INSTANTIATE_TEST_SUITE_P(DAVSession, RealServer,
                         Combine(Values(Authentication::basic, Authentication::digest), Bool()));

TEST(DAVSessionWithDigest, OutlivesItsNonce) {
  const ApacheServer apache({.authentication = Authentication::digest, .nonceLifetime = std::chrono::seconds(1)});
  apache.write(kFile, "text");
  const auto alice = aliceAt(apache.url());

  // A request that opens two streams has met a challenge: first the ordinary one, then that of the stale nonce.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (int challenges = 0; challenges < 2;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    const auto request = probe(alice, "GET", kFile);
    ASSERT_EQ(request->run(), "200");
    if (std::ranges::count(request->listener->names, "mark 1") > 1) ++challenges;
  }
}

TEST_F(DAVSession, CredentialsOfTheProxysURLAreTriedOnce) {
  setProxyEnvironment(concat("http://user:wrong@", kLoopback, ':', server.port()));
  server.otherwise(Reply(407));
  EXPECT_EQ(probe(sessionFor("http://disk.example"))->run(), "DAVErrorDomain 4");
  EXPECT_THAT(valuesOf("Proxy-Authorization", server.requests()), ElementsAre("-", basic("user:wrong")));
}

}  // namespace
}  // namespace orvane::test
