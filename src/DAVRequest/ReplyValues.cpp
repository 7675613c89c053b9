#include "src/DAVRequest/ReplyValues.h"

#include <utility>

#include "platform/Text.h"

namespace orvane {

int statusCodeOfLine(std::string_view statusLine) {
  statusLine = trim(statusLine);
  const std::size_t blank = statusLine.find_first_of(kWhiteSpace);
  if (blank == statusLine.npos) return 0;
  const std::int64_t code = leadingInteger(statusLine.substr(blank)).value_or(0);
  return std::in_range<int>(code) ? static_cast<int>(code) : 0;
}

std::optional<int> statusCodeIn(const OrvaneKitDAVXMLNode& parent) {
  const std::optional<std::string> line = parent.textAtPath(OrvaneKitDAVXMLStatusNodeName);
  if (!line) return std::nullopt;
  return statusCodeOfLine(*line);
}

std::int64_t contentLengthIn(const OrvaneKitDAVXMLNode& property) {
  return leadingInteger(property.textContent(), 0).value_or(0);
}

std::string contentTypeIn(const OrvaneKitDAVXMLNode& property) {
  std::string type = property.textContent();
  const std::size_t parameters = type.find(';');
  if (parameters == type.npos) return type;
  return std::string(trim(std::string_view(type).substr(0, parameters)));
}

bool isCollectionType(const OrvaneKitDAVXMLNode& property) {
  return property.simpleTraverseWithPath(OrvaneKitDAVXMLCollectionNodeName) != nullptr;
}

std::optional<ActiveLock> activeLockIn(const OrvaneKitDAVXMLNode& property) {
  const OrvaneKitDAVXMLNode* lock = property.simpleTraverseWithPath("DAV:activelock");
  if (!lock) return std::nullopt;

  std::optional<std::string> token = lock->textAtPath("DAV:locktoken/@DAV:href");
  if (token) token = std::string(trim(*token));
  return ActiveLock{std::move(token), lock->simpleTraverseWithPath("DAV:owner/@DAV:href"),
                    lock->simpleTraverseWithPath("DAV:timeout")};
}

}  // namespace orvane
