// Storage sessions on the servers that tests talk to.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include <OrvaneKit/Accounts/QVAccount.h>
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "platform/Text.h"
#include "tests/harness/ApacheServer.h"
#include "tests/harness/CountingDelegate.h"
#include "tests/harness/ScriptedServer.h"

namespace orvane::test {

/// A synchronous session of `member`, whose password is `kPassword`, on a loopback port.
inline std::shared_ptr<QVVelloxSession> diskAt(int port, std::string_view scheme = "http",
                                               std::string member = "alice") {
  const auto account = QVAccount::accountWithName(std::move(member), kPassword, "TEST");
  account->_setDiskHost(kLoopback, port, scheme);
  auto disk = QVVelloxSession::velloxSessionWithAccount(account);
  disk->setIsSynchronous(true);
  return disk;
}

/// Alice's disk on a scripted server. Her credentials count as checked, so the server sees only the test's requests.
class ScriptedDisk : public ::testing::Test {
 protected:
  ScriptedDisk() { disk->_setIsChecked(true); }

  ScriptedServer server;
  std::shared_ptr<QVVelloxSession> disk = diskAt(server.port());
};

/// Alice's disk on Apache, which asks for her password.
class ApacheDisk : public ::testing::Test {
 protected:
  explicit ApacheDisk(ApacheOptions options = {.authentication = Authentication::basic}) : apache(std::move(options)) {}

  ApacheServer apache;
  std::shared_ptr<QVVelloxSession> disk = diskAt(apache.port(), apache.scheme());
};

/// A multistatus document of `responses`. The prefix "D" stands for "DAV:", and "Q" for the service's namespace.
inline std::string multiStatusDocument(std::string_view responses) {
  return concat("<D:multistatus xmlns:D=\"DAV:\" xmlns:Q=\"", QVNamespaceURI, "\">", responses, "</D:multistatus>");
}

/// A 207 around `responses`, with the same prefixes.
inline Reply multiStatusReply(std::string_view responses) { return Reply::xml(207, multiStatusDocument(responses)); }

/// A response with one group of properties.
inline std::string propertiesResponse(std::string_view href, std::string_view properties, int status = 200) {
  return concat("<D:response><D:href>", href, "</D:href><D:propstat><D:prop>", properties,
                "</D:prop><D:status>HTTP/1.1 ", status, " X</D:status></D:propstat></D:response>");
}

/// A response with a status of its own.
inline std::string statusResponse(std::string_view href, int status) {
  return concat("<D:response><D:href>", href, "</D:href><D:status>HTTP/1.1 ", status, " X</D:status></D:response>");
}

}  // namespace orvane::test
