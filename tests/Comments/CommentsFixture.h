// The comments service and the search index, on a scripted server.
#pragma once

#include <gmock/gmock.h>

#include <atomic>

#include <OrvaneKit/Comments/QVComment.h>
#include <OrvaneKit/Comments/QVCommentStore.h>

#include "tests/harness/ClientConfiguration.h"
#include "tests/harness/XMLRPCFixtures.h"

namespace orvane::test {

using Texts = std::vector<std::string>;

inline const Route kCommentsRoute{"POST", "/comments", "talk.example"};
inline const Route kIndexRoute{"POST", "/alice/", "search.example"};

inline std::string methodOf(const Request& request) { return callIn(request).front().asString(); }

/// A struct whose members are named by the paths of Alice's resources.
inline Reply replyByPath(const Dictionary& valuesByName) {
  Dictionary members;
  for (const auto& [name, value] : valuesByName) members.set("~/alice/" + name, value);
  return resultReply(members);
}

/// The details of a failed path.
inline Dictionary details(int errorType, std::optional<int> status = std::nullopt) {
  return {{kQVErrorType, errorType}, {kQVHttpStatusCode, status}};
}

/// Alice's synchronous session. Batches hold two paths. The service accepts every login, with cookies that bear the
/// login's number, and answers every other call with an empty struct, unless the test has queued a reply.
class CommentsService : public ::testing::Test {
 protected:
  CommentsService() {
    configure("http");
    server.on(kCommentsRoute, [this](const Request& request) { return answer(request); });
  }

  void configure(std::string_view scheme) {
    serveConfiguration(server, {{"commentsURL", concat(scheme, "://talk.example:8080/comments?unused")},
                                {"indexingURL", concat(scheme, "://search.example/")},
                                {"commentsBatchSize", 2},
                                {"indexingBatchSize", 2}});
  }

  Reply answer(const Request& request) {
    if (methodOf(request) != "comment.authenticate") return resultReply(Dictionary());
    return resultReply(true)
        .withHeader("Set-Cookie", concat("xksid=crumb", ++logins, "; Path=/; Expires=Sun, 06 Nov 2094 08:49:37 GMT"))
        .withHeader("Set-Cookie", "xkinst=morsel; Secure");
  }

  /// Logs in, and forgets the requests so far.
  void logIn() {
    ASSERT_TRUE(disk->changeTagForComments()->isSuccessful());
    server.forgetRequests();
  }

  void reply(Reply next) { server.enqueue(kCommentsRoute, std::move(next)); }

  Texts methodsCalled() const {
    Texts methods;
    for (const Request& request : server.requests(kCommentsRoute)) methods.push_back(methodOf(request));
    return methods;
  }

  std::atomic<int> logins = 0;
  ScriptedServer server;
  std::shared_ptr<QVAccount> account = QVAccount::accountWithName("alice", kPassword, "TEST");
  std::shared_ptr<QVVelloxSession> disk = synchronousDisk(account);

 private:
  static std::shared_ptr<QVVelloxSession> synchronousDisk(std::shared_ptr<QVAccount> member) {
    auto session = QVVelloxSession::velloxSessionWithAccount(std::move(member));
    session->setIsSynchronous(true);
    return session;
  }
};

/// The same for each scheme that the configuration may name.
class CommentsServiceOver : public CommentsService, public ::testing::WithParamInterface<std::string> {
 protected:
  CommentsServiceOver() { configure(GetParam()); }
};

}  // namespace orvane::test
