#include "platform/HTTPChallenge.h"

#include <algorithm>

#include "platform/HTTPSyntax.h"
#include "platform/Text.h"

namespace orvane {
namespace {

// Each of these takes something off the front of `text`.

template <typename Predicate>
std::string_view takeWhile(std::string_view& text, Predicate belongs) {
  const std::string_view taken(text.begin(), std::ranges::find_if_not(text, belongs));
  text.remove_prefix(taken.size());
  return taken;
}

void skipBlanks(std::string_view& text) {
  takeWhile(text, [](char c) { return kHTTPBlanks.find(c) != kHTTPBlanks.npos; });
}

std::string_view takeRestOfElement(std::string_view& text) {
  return takeWhile(text, [](char c) { return c != ','; });
}

/// Servers leave more than tokens unquoted, so a value without quotes runs up to the next comma.
std::string takeValue(std::string_view& text) {
  skipBlanks(text);
  if (!takeCharacter(text, '"')) return std::string(trim(takeRestOfElement(text)));
  std::string value;
  while (!text.empty() && !takeCharacter(text, '"')) {
    if (text.size() > 1) takeCharacter(text, '\\');
    value += text.front();
    text.remove_prefix(1);
  }
  return value;
}

}  // namespace

std::vector<HTTPChallenge> HTTPChallenge::allIn(const HTTPResponseMessage& response) {
  const std::string field = response.headers.get("WWW-Authenticate").value_or("");
  std::vector<HTTPChallenge> challenges;
  bool startsElement = true;
  for (std::string_view text = field; !text.empty(); startsElement = takeCharacter(text, ',')) {
    skipBlanks(text);
    const std::string_view name = takeWhile(text, isHTTPTokenCharacter);
    skipBlanks(text);
    if (takeCharacter(text, '=')) {
      const std::string value = takeValue(text);
      if (!challenges.empty()) challenges.back().parameters.set(name, value);
    } else if (startsElement && !name.empty()) {
      challenges.push_back({.scheme = lowercase(name)});
    } else {
      takeRestOfElement(text);
    }
  }
  return challenges;
}

}  // namespace orvane
