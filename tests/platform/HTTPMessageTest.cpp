/*
 * Checks header lists, the answers to Basic and Digest challenges, and the proxy settings taken
 * from the environment, with no server involved. A challenge text is wrapped in a 401 response,
 * `answering` turns it into an authentication for fixed credentials, and `authorization` applies
 * that to a fixed request and returns the header. `parsed` reads such a header back, so that
 * single Digest parameters can be compared. The proxy test changes environment variables, which
 * the settings pick up when first read and on a reload.
 */
#include <gmock/gmock.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <set>
#include <thread>

#include <OrvaneKit/platform/Guarded.h>
#include <OrvaneKit/platform/NotificationCenter.h>

#include "platform/HTTPAuthentication.h"
#include "platform/HTTPChallenge.h"
#include "platform/ProxySettings.h"
#include "platform/Text.h"

namespace orvane::test {
namespace {

using namespace testing;

HTTPResponseMessage challenge(const std::string& text) { return {401, "", {{"WWW-Authenticate", text}}}; }

// Null, meaning that no challenge could be answered, becomes "none", so the tables below can
// expect it like any other text.
std::string authorization(const std::shared_ptr<HTTPAuthentication>& authentication) {
  if (!authentication) return "none";
  HTTPRequestMessage request = {"PUT", *URL::parse("http://host/a%20b?c")};
  authentication->authorize(request);
  return *request.headers.get("Authorization");
}

// The quote in the user name shows whether names are escaped in the header and hashed unescaped.
std::shared_ptr<HTTPAuthentication> answering(const std::string& text) {
  return HTTPAuthentication::answering(challenge(text), "a\"b", "secret");
}

// A Digest answer has the form of a challenge, a scheme and then its parameters, so the same
// parser reads both.
HTTPChallenge parsed(const std::string& text) { return HTTPChallenge::allIn(challenge(text)).at(0); }

TEST(HTTPHeadersTest, KeepOrderIgnoreCaseAndMaskSecrets) {
  // Setting "depth" changes the value in place and keeps the first spelling, "Depth". Masking has
  // to find names in any case.
  HTTPHeaders headers = {{"authorization", "1"}, {"Depth", "0"}, {"COOKIE", "2"}, {"Gone", "3"}, {"Set-Cookie", "4"}};
  headers.set("depth", "1");
  headers.remove("gone");
  headers.add("Proxy-Authorization", "5");
  EXPECT_THAT(headers.masked(),
              ElementsAre(Pair("authorization", kMaskedSecret), Pair("Depth", "1"), Pair("COOKIE", kMaskedSecret),
                          Pair("Set-Cookie", kMaskedSecret), Pair("Proxy-Authorization", kMaskedSecret)));
}

TEST(HTTPAuthenticationTest, AnswersTheStrongestChallengeThatItKnows) {
  // Digest beats Basic wherever it stands, and SHA-256 beats the default algorithm. In the second
  // case the Digest challenge is just text within a quoted realm, so Basic remains. An offer of
  // auth-int alone goes unanswered.
  const std::pair<const char*, Matcher<std::string>> cases[] = {
      {"basic", "Basic YSJiOnNlY3JldA=="},
      {"Negotiate a/b==, Basic realm=\"x, Digest nonce=1\"", StartsWith("Basic ")},
      {"Basic realm=x, Digest nonce=1", StartsWith("Digest ")},
      {"Digest nonce=1, Digest nonce = 2 , algorithm=sha-256", HasSubstr("nonce=\"2\", algorithm=SHA-256")},
      {"Digest nonce=1, qop=\"auth-int\"", "none"},
      {"Digest nonce=1, algorithm=unknown", "none"},
      {"Digest realm=\"unfinished\\", "none"},
      {"=,\"(, a=b", "none"},
      {"", "none"}};
  for (const auto& [text, expected] : cases) EXPECT_THAT(authorization(answering(text)), expected) << text;

  EXPECT_TRUE(hasStaleNonce(challenge("Basic, Digest nonce=1, stale=TRUE")));
  // The first "stale=true" is part of the realm, not a parameter.
  EXPECT_FALSE(hasStaleNonce(challenge("Digest realm=\"stale=true\", nonce=1, stale=false")));
}

TEST(HTTPAuthenticationTest, DigestAnswersVerify) {
  for (const std::string algorithm : {"MD5", "MD5-sess", "SHA-256"}) {
    // Computes the hashes with OpenSSL directly, so the expected response does not depend on the
    // code under test.
    const auto hash = [&](const std::string& text) {
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned size = 0;
      EVP_Digest(text.data(), text.size(), digest, &size, algorithm[0] == 'M' ? EVP_md5() : EVP_sha256(), nullptr);
      return hexOfBytes(std::string(digest, digest + size));
    };
    // The realm reads r" once unescaped, and "auth" must be picked although "auth-int" comes
    // first.
    const HTTPChallenge answer = parsed(authorization(
        answering(R"(Digest realm="r\"", qop="auth-int, auth", nonce="n", opaque="o", algorithm=)" + algorithm)));
    const std::string clientNonce = answer.parameter("cnonce");
    std::string key = hash("a\"b:r\":secret");
    // The session variant hashes the key once more, with both nonces.
    if (algorithm == "MD5-sess") key = hash(key + ":n:" + clientNonce);

    // The matcher also fails on a parameter that is not listed.
    EXPECT_THAT(answer.parameters,
                UnorderedElementsAre(
                    Pair("username", "a\"b"), Pair("realm", "r\""), Pair("nonce", "n"), Pair("opaque", "o"),
                    Pair("algorithm", algorithm), Pair("uri", "/a%20b?c"), Pair("qop", "auth"), Pair("nc", "00000001"),
                    Pair("cnonce", Not(IsEmpty())),
                    Pair("response", hash(key + ":n:00000001:" + clientNonce + ":auth:" + hash("PUT:/a%20b?c")))));
  }
  // Without qop the response contains no client nonce or count, so it is the same each time and
  // directly follows the URI.
  EXPECT_THAT(authorization(answering("Digest realm=r, nonce=n")),
              EndsWith("c\", response=\"3ed04a40a452b282bab9a9e054376e43\""));
}

TEST(HTTPAuthenticationTest, NoNonceCountIsUsedTwice) {
  // Four threads share this one object and ask 64 times each. The set drops repeated counts, so
  // 256 entries prove that none was given out twice.
  const auto authentication = answering("Digest nonce=n, qop=auth");
  Guarded<std::set<std::string>> counts;
  std::vector<std::jthread> threads(4);
  for (std::jthread& thread : threads) {
    thread = std::jthread([&] {
      for (int i = 0; i < 64; ++i) {
        const std::string count = parsed(authorization(authentication)).parameter("nc");
        counts.with([&](auto& all) { all.insert(count); });
      }
    });
  }
  // Joins the threads, which must happen before the counts are read.
  threads.clear();
  // These are 255 and 256, which shows that counting is hexadecimal.
  EXPECT_THAT(counts.get(), AllOf(SizeIs(256), Contains("000000ff"), Contains("00000100")));
}

TEST(ProxySettingsTest, AreReadOnceAndAgainOnRequest) {
  setenv("http_proxy", "proxy.example", 1);
  setenv("https_proxy", "http://me:p%40ss@[::1]:3128/", 1);
  setenv("no_proxy", ".One.example, two.example,,", 1);
  const auto first = ProxySettings::current();
  // No port was given, so it is 80.
  EXPECT_EQ(first->http, (HTTPProxy{"proxy.example", 80}));
  EXPECT_EQ(first->https, (HTTPProxy{"::1", 3128, "me", "p@ss"}));
  // Names lose their leading dot and capitals, and empty entries vanish.
  EXPECT_THAT(first->exceptions, ElementsAre("one.example", "two.example"));

  setenv("no_proxy", "*", 1);
  // The same object as before: a changed environment has no effect until the reload.
  EXPECT_EQ(ProxySettings::current(), first);
  std::shared_ptr<const ProxySettings> announced;
  const auto observation = NotificationCenter::defaultCenter().addObserver(
      kProxySettingsChangedNotification, [&](const Notification&) { announced = ProxySettings::current(); });
  reloadProxySettings();
  ASSERT_TRUE(announced);
  // An exception for "*" turns off both proxies, though their variables are still set.
  EXPECT_FALSE(announced->http || announced->https);
}

}  // namespace
}  // namespace orvane::test
