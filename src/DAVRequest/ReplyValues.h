// The values that elements of WebDAV replies hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNode.h>

namespace orvane {

/// 423 for "HTTP/1.1 423 Locked"; 0 when the second word is missing or no number.
int statusCodeOfLine(std::string_view statusLine);

/// The code in the "DAV:status" child of `parent`; none when it has no such child.
std::optional<int> statusCodeIn(const OrvaneKitDAVXMLNode& parent);

/// The text of a "DAV:getcontentlength", read as a C literal; 0 without digits.
std::int64_t contentLengthIn(const OrvaneKitDAVXMLNode& property);

/// The text of a "DAV:getcontenttype". When it has parameters, only what precedes them, trimmed.
std::string contentTypeIn(const OrvaneKitDAVXMLNode& property);

/// Whether a "DAV:resourcetype" tells of a collection.
bool isCollectionType(const OrvaneKitDAVXMLNode& property);

/// The parts of a "DAV:activelock" (RFC 4918, 14.1). Each may be missing; the nodes are those of the property.
struct ActiveLock {
  std::optional<std::string> token;  ///< Trimmed, as it goes back in a header.
  const OrvaneKitDAVXMLNode* ownerHref;
  const OrvaneKitDAVXMLNode* timeout;
};

/// The first lock in a "DAV:lockdiscovery"; none when the resource is not locked.
std::optional<ActiveLock> activeLockIn(const OrvaneKitDAVXMLNode& property);

}  // namespace orvane
