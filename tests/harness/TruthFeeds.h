// Replies of the tracking service.
#pragma once

#include <string>
#include <string_view>

#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Text.h"
#include "tests/harness/ScriptedMessages.h"

namespace orvane::test {

/// An entry for a path on Alice's disk; that of a collection when `path` ends in "/".
inline std::string feedEntry(std::string_view guid, std::string_view path, int version = 1,
                             std::string_view clientID = "another") {
  return concat("<entry><link href='http://disk.example/alice", path, "'/><id>urn:uuid:", guid,
                "</id><Q:version content='", version, "' props='1'/><Q:iscollection>", path.ends_with('/') ? 1 : 0,
                "</Q:iscollection><Q:clientid>", clientID, "</Q:clientid></entry>");
}

/// The prefix "Q" stands for the service's namespace.
inline std::string feedOf(std::string_view entries) {
  return concat("<feed xmlns='http://www.w3.org/2005/Atom' xmlns:Q='", QVTruthFeedNamespaceURI, "'>", entries,
                "</feed>");
}

inline Reply feedReply(std::string_view entries) { return Reply::xml(200, feedOf(entries)); }

inline Reply lockReply(std::string_view token, std::string_view timeout = "Second-300") {
  return Reply::xml(
      200, concat("<prop xmlns='DAV:'><lockdiscovery><activelock><timeout>", timeout, "</timeout><locktoken><href>",
                  token, "</href></locktoken></activelock></lockdiscovery></prop>"));
}

}  // namespace orvane::test
