#include <gmock/gmock.h>

#include <OrvaneKit/Accounts/QVSecondaryUser.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>

#include "tests/harness/ClientConfiguration.h"
#include "tests/harness/DiskFixtures.h"

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string endpointOf(const QVVelloxSession::DAVSession& session) {
  return concat(session->scheme(), ' ', session->host(), ' ', session->port());
}

class SideSessions : public ScriptedDisk {
 protected:
  SideSessions() {
    serveConfiguration(server, {{"indexingURL", "http://index.example:8080/"},
                                {"trackedPublishingURL", "https://track.example:8443/"}});
  }
};

TEST_F(SideSessions, GoToTheConfiguredHostsOnTheClassicPorts) {
  EXPECT_EQ(endpointOf(disk->_indexSession()), "http index.example 80");
  EXPECT_EQ(endpointOf(disk->_trackingSession()), "https track.example 443");
  EXPECT_EQ(endpointOf(disk->_reportingSession()), "https reporting.orvane.example 443");
  EXPECT_EQ(endpointOf(disk->_mobilePublishConfigSession()), "https www.orvane.example 443");
  EXPECT_EQ(disk->_indexSession(), disk->_indexSession());
}

TEST_F(SideSessions, AreMissingWithoutAHost) {
  serveConfiguration(server, {{"indexingURL", "/relative"}});
  EXPECT_EQ(disk->_indexSession(), nullptr);
  disk->_checkIndexingPreAuth();
  EXPECT_TRUE(disk->_isIndexingAuthChecked());
}

TEST_F(SideSessions, LogInWithASecondaryUsersBareName) {
  const auto bob = QVSecondaryUser::secondaryUserWithName("bob", "his own", "alice", "TEST");
  const auto session = QVVelloxSession::velloxSessionWithCredentials(bob, "alice")->_trackingSession();
  EXPECT_EQ(session->username(), "bob");
  EXPECT_EQ(session->password(), "his own");
  EXPECT_EQ(session->userAgent(), bob->_userAgent());
}

TEST_F(SideSessions, ANewClientIdentifierReachesIndexingAndTrackingOnly) {
  const auto identifiers = [this] {
    return std::vector{disk->_indexSession()->_clientID(), disk->_trackingSession()->_clientID(),
                       disk->_mobilePublishConfigSession()->_clientID(), disk->_reportingSession()->_clientID()};
  };
  disk->_setClientID("old");
  EXPECT_THAT(identifiers(), ElementsAre("old", "old", "old", std::nullopt));
  disk->_setClientID("new");
  EXPECT_THAT(identifiers(), ElementsAre("new", "new", "old", std::nullopt));
}

TEST_F(SideSessions, TheIndexingCredentialsAreCheckedOnce) {
  disk->_setDoCheckPreAuth(false);
  disk->_checkIndexingPreAuth();
  EXPECT_THAT(server.requests(), IsEmpty());

  disk->_setDoCheckPreAuth(true);
  disk->_checkIndexingPreAuth();
  disk->_checkIndexingPreAuth();
  EXPECT_THAT(server.requestLines({.host = "index.example"}), ElementsAre("HEAD /alice/Documents/"));
}

TEST_F(SideSessions, AnAbortLeavesNeitherABuiltInEndpointNorTheCheckedFlagBehind) {
  abortDuringConfigurationFetch(server, [this] { disk->_checkIndexingPreAuth(); });
  EXPECT_FALSE(disk->_isIndexingAuthChecked());
  EXPECT_EQ(disk->_indexSession()->host(), "index.example");
}

}  // namespace
}  // namespace orvane::test
