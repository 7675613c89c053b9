#include "platform/HTTPAuthentication.h"

#include <algorithm>
#include <atomic>

#include "platform/Base64Codec.h"
#include "platform/Digest.h"
#include "platform/HTTPChallenge.h"
#include "platform/Text.h"
#include "platform/UUID.h"

namespace orvane {
namespace {

struct DigestAlgorithm {
  std::string_view name;
  Digest function;
  bool hasSessionKey;

  std::string hash(std::string_view text) const { return hexDigest(function, text); }
};

/// The strongest first.
constexpr DigestAlgorithm kDigestAlgorithms[] = {{"SHA-256", Digest::sha256, false},
                                                 {"SHA-256-sess", Digest::sha256, true},
                                                 {"MD5", Digest::md5, false},
                                                 {"MD5-sess", Digest::md5, true}};

std::string quotedString(std::string_view text) {
  return concat('"', replaceAll(replaceAll(text, "\\", "\\\\"), "\"", "\\\""), '"');
}

bool canAnswerWith(const DigestAlgorithm& algorithm, const HTTPChallenge& challenge) {
  if (challenge.scheme != "digest" || !challenge.parameters.contains("nonce")) return false;
  if (!equalsIgnoringCase(challenge.parameters.get("algorithm").value_or("MD5"), algorithm.name)) return false;
  const std::string protections = challenge.parameters.get("qop").value_or("auth");
  return std::ranges::any_of(split(protections, ","),
                             [](std::string_view protection) { return equalsIgnoringCase(trim(protection), "auth"); });
}

class BasicAuthentication final : public HTTPAuthentication {
 public:
  BasicAuthentication(std::string_view user, std::string_view password) : _value(basicAuthorization(user, password)) {}

  void authorize(HTTPRequestMessage& request) override { request.headers.set("Authorization", _value); }

 private:
  const std::string _value;
};

/// RFC 7616, 3.4. A challenge without "qop" gets the older form of RFC 2617, 3.2.2.1.
class DigestAuthentication final : public HTTPAuthentication {
 public:
  DigestAuthentication(const DigestAlgorithm& algorithm, const HTTPChallenge& challenge, std::string_view user,
                       std::string_view password)
      : _algorithm(algorithm), _nonce(challenge.parameter("nonce")), _counts(challenge.parameters.contains("qop")) {
    const std::string realm = challenge.parameter("realm");
    _key = _algorithm.hash(concat(user, ':', realm, ':', password));
    if (_algorithm.hasSessionKey) _key = _algorithm.hash(concat(_key, ':', _nonce, ':', _clientNonce));

    append(_fixedPart, "Digest username=", quotedString(user), ", realm=", quotedString(realm),
           ", nonce=", quotedString(_nonce));
    if (challenge.parameters.contains("algorithm")) append(_fixedPart, ", algorithm=", _algorithm.name);
    if (const auto opaque = challenge.parameters.get("opaque")) append(_fixedPart, ", opaque=", quotedString(*opaque));
    if (_counts || _algorithm.hasSessionKey) append(_fixedPart, ", cnonce=", quotedString(_clientNonce));
  }

  void authorize(HTTPRequestMessage& request) override {
    const std::string target = request.url.requestTarget();
    std::string value = concat(_fixedPart, ", uri=", quotedString(target));
    std::string proof = concat(_key, ':', _nonce, ':');
    if (_counts) {
      const std::string count = nextNonceCount();
      append(value, ", qop=auth, nc=", count);
      append(proof, count, ':', _clientNonce, ":auth:");
    }
    proof += _algorithm.hash(concat(request.method, ':', target));
    append(value, ", response=", quotedString(_algorithm.hash(proof)));
    request.headers.set("Authorization", value);
  }

 private:
  std::string nextNonceCount() {
    constexpr std::size_t kDigits = 8;
    return zeroPadded(hexText(++_nonceCount), kDigits);
  }

  const DigestAlgorithm& _algorithm;
  const std::string _nonce;
  const bool _counts;
  const std::string _clientNonce = replaceAll(makeUUID(), "-", "");
  std::string _key;
  std::string _fixedPart;
  std::atomic<std::uint32_t> _nonceCount = 0;
};

}  // namespace

std::string basicAuthorization(std::string_view user, std::string_view password) {
  return "Basic " + encodeBase64(concat(user, ':', password));
}

bool hasStaleNonce(const HTTPResponseMessage& response) {
  return std::ranges::any_of(HTTPChallenge::allIn(response), [](const HTTPChallenge& challenge) {
    return challenge.scheme == "digest" && equalsIgnoringCase(challenge.parameter("stale"), "true");
  });
}

bool canBeAnswered(const HTTPResponseMessage& response) {
  return HTTPAuthentication::answering(response, {}, {}) != nullptr;
}

std::shared_ptr<HTTPAuthentication> HTTPAuthentication::answering(const HTTPResponseMessage& response,
                                                                  std::string_view user, std::string_view password) {
  const std::vector<HTTPChallenge> challenges = HTTPChallenge::allIn(response);
  for (const DigestAlgorithm& algorithm : kDigestAlgorithms) {
    for (const HTTPChallenge& challenge : challenges) {
      if (!canAnswerWith(algorithm, challenge)) continue;
      return std::make_shared<DigestAuthentication>(algorithm, challenge, user, password);
    }
  }
  if (std::ranges::find(challenges, "basic", &HTTPChallenge::scheme) == challenges.end()) return nullptr;
  return std::make_shared<BasicAuthentication>(user, password);
}

}  // namespace orvane
