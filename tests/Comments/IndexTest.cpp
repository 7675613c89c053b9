#include <OrvaneKit/Comments/IndexKeys.h>
#include <OrvaneKit/DAVRequest/DAVConstants.h>

#include "src/Comments/QVIndexUtilities.h"
#include "tests/Comments/CommentsFixture.h"

namespace orvane::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Index = CommentsService;
class IndexOver : public CommentsServiceOver {};
INSTANTIATE_TEST_SUITE_P(Scheme, IndexOver, ::testing::Values("http", "https"));

/// The index's answer for resources of Alice's, by their escaped names.
Reply statuses(std::initializer_list<std::pair<const char*, int>> resources) {
  std::string responses;
  for (const auto& [name, status] : resources) responses += statusResponse(concat("/alice/", name), status);
  return multiStatusReply(responses);
}

TEST(IndexAttributes, SplitIntoOptionsAndProperties) {
  const auto options = [](const char* scope, Value parts, Value comments = {}) {
    return Dictionary{{kQVSearchScopes, scope}, {kQVIndexParts, parts}, {kQVIndexComments, comments}};
  };
  const struct {
    Dictionary attributes, options, properties;
  } rows[] = {
      {{}, options("/o1", "both"), {}},
      {{{kQVIndexMeta, false}, {kQVIndexContent, "no"}}, options("/o1", "content"), {}},
      {{{kQVIndexContent, 0}, {kQVSubject, "s"}}, options("/o1", "props"), {{kQVSubject, "s"}}},
      {{{kQVIndexMeta, false}, {kQVIndexContent, false}}, options("/o1", {}), {}},
      {{{kQVSearchScopes, Texts{kQVGlobalScope, kQVLocalScope}}}, options("/o1+/", "both"), {}},
      {{{kQVSearchScopes, Texts{kQVGlobalScope}}}, options("/", "both"), {}},
      {{{kQVSearchScopes, 7}, {kQVSearchTags, Array()}, {kQVIndexComments, "yes"}}, options("/o1", "both"), {}},
      {{{kQVSearchTags, Texts{"a", "b"}}}, options("/o1", "both"), {{kQVSearchTags, "a\" \"b"}}},
      {{{kQVIndexComments, false}}, options("/o1", "both", false), {}},
      {{{kQVIndexComments, true}}, options("/o1", "both", true), {{kQVIndexComments, true}}},
  };
  for (const auto& row : rows) {
    const auto entry = QVIndexUtilities::processIndexAttributes(row.attributes, "o1");
    EXPECT_EQ(Value(entry.options), row.options) << Value(row.attributes);
    EXPECT_EQ(Value(entry.properties), row.properties) << Value(row.attributes);
  }
}

TEST_P(IndexOver, EachCallReachesTheIndexAndThenTheCommentsInEitherMode) {
  const std::string path = "/100%41 & b";
  const std::string href = "http://vellox.orvane.example/alice/100%2541%20%26%20b";
  const auto commentsCall = [&](const char* method) {
    return Array{method, Texts{"/alice" + path}, Dictionary{{"metaLockToken", "token"}}};
  };
  const struct {
    std::function<QVTransactionRef()> call;
    const char* instruction;
    Array comments;
  } rows[] = {
      {[&] { return disk->indexResourceAtPath(path); }, "<c:title>100%41 &amp; b</c:title>"},
      {[&] {
         return disk->indexResourceAtPath(path, {{kQVTitle, "Trip"}, {kQVIndexComments, true}});
       },
       "<c:title>Trip</c:title>", commentsCall("comment.indexComments")},
      {[&] {
         return disk->indexResourcesAtPathsWithAttributes({{path, Null()}});
       },
       "<b:add scope=\"/alice\" part=\"both\"/>"},
      {[&] { return disk->unindexResourceAtPath(path); }, "<b:remove/>", commentsCall("comment.unindexComments")},
      {[&] {
         return disk->unindexResourcesAtPaths({path, path.substr(1)});
       },
       "<b:remove/>", commentsCall("comment.unindexComments")},
  };

  logIn();
  disk->_setLockToken("token", "/alice" + path, 600);
  server.on(kIndexRoute, multiStatusReply(statusResponse(href, 200)));
  for (const bool isSynchronous : {true, false}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(&row - rows);
      EXPECT_EQ(failureOf(*finishedIn(isSynchronous, *disk, row.call)), "");
      const bool isFirst = isSynchronous && &row == rows;
      EXPECT_EQ(server.requests({"HEAD", "/alice/Documents/", "search.example"}).size(), isFirst ? 1u : 0u);

      const Request request = server.lastRequest(kIndexRoute);
      EXPECT_EQ(request.url(), GetParam() + "://search.example/alice/");
      EXPECT_EQ(request.header(QVMethodHeader), "QVINDEX");
      EXPECT_EQ(request.header("If"), "(<token>)");
      EXPECT_THAT(request.body, HasSubstr(concat("<a:href>", href, "</a:href>")));
      EXPECT_THAT(request.body, HasSubstr(row.instruction));
      EXPECT_EQ(methodsCalled().empty() ? Array() : callIn(server.lastRequest()), row.comments);
      server.forgetRequests();
    }
  }
}

TEST_F(Index, BatchesListEveryPathThatHasFailed) {
  const Reply both = statuses({{"a", 200}, {"b", 201}});
  const Reply last = statuses({{"c", 200}});
  const Reply fine = resultReply(Dictionary());
  const Reply unknown = replyByPath({{"a", 1408}, {"b", "1404"}});
  const Dictionary general = details(kQVErrorGeneral);
  const struct {
    bool removes;
    std::vector<Reply> index, comments;
    const char* failure;
    Value result;
  } rows[] = {
      {false, {both, last}, {fine, fine}, ""},
      {false, {Reply(423)}, {}, "DAVErrorDomain 12"},
      {false, {both, Reply(500)}, {fine}, "QVGeneralErrorDomain 109", Dictionary{{"/c", general}}},
      {false,
       {statuses({{"a", 507}}), statuses({{"c", 403}})},
       {fine},
       "QVGeneralErrorDomain 109",
       Dictionary{{"/a", details(102, 507)}, {"/b", general}, {"/c", details(101, 403)}}},
      {false,
       {both, last},
       {unknown, fine},
       "QVGeneralErrorDomain 109",
       Dictionary{{"/a", general}, {"/b", details(104)}}},
      {true, {both, last}, {unknown, fine}, ""},
      {true, {both, last}, {fine, Reply(404)}, "QVGeneralErrorDomain 109", Dictionary{{"/c", details(104, 404)}}},
      {true,
       {statuses({}), statuses({})},
       {fine, fine},
       "QVGeneralErrorDomain 109",
       Dictionary{{"/a", general}, {"/b", general}, {"/c", general}}},
      {true,
       {both, last},
       {Reply(503), faultReply(7)},
       "QVGeneralErrorDomain 109",
       Dictionary{{"/a", details(100, 503)}, {"/b", details(100, 503)}, {"/c", general}}},
      {true, {both, last}, {fine, resultReply("no struct")}, "QVGeneralErrorDomain 109", Dictionary{{"/c", general}}},
  };
  const Dictionary withComments{{kQVIndexComments, true}};
  logIn();
  for (const auto& row : rows) {
    SCOPED_TRACE(&row - rows);
    for (const Reply& next : row.index) server.enqueue(kIndexRoute, next);
    for (const Reply& next : row.comments) reply(next);
    const auto transaction = row.removes ? disk->unindexResourcesAtPaths({"a", "b", "c"})
                                         : disk->indexResourcesAtPathsWithAttributes(
                                               {{"a", withComments}, {"b", withComments}, {"c", withComments}});
    EXPECT_EQ(failureOf(*transaction), row.failure);
    EXPECT_EQ(transaction->result(), row.result);
    EXPECT_EQ(server.requests(kIndexRoute).size(), row.index.size());
    EXPECT_EQ(server.requests(kCommentsRoute).size(), row.comments.size());
    server.forgetRequests();
  }
}

TEST_F(Index, OnePathFailsWithItsOwnErrorAndStatus) {
  server.on(kIndexRoute, statuses({{"a", 404}}));
  const auto transaction = disk->indexResourceAtPath("a");
  EXPECT_EQ(failureOf(*transaction), "QVGeneralErrorDomain 104");
  EXPECT_EQ(transaction->httpStatusCode(), 404);
  EXPECT_EQ(transaction->result(), Value());
}

TEST_F(Index, AMultiStatusMustNameWhatItWasAskedAbout) {
  for (const Reply& silent : {statuses({}), statuses({{"other", 200}})}) {
    server.enqueue(kIndexRoute, silent);
    EXPECT_EQ(failureOf(*disk->indexResourceAtPath("a")), "QVGeneralErrorDomain 100");
  }
  server.enqueue(kIndexRoute, statuses({}));
  const Dictionary commentsAlone{{kQVIndexMeta, false}, {kQVIndexContent, false}, {kQVIndexComments, true}};
  EXPECT_EQ(failureOf(*disk->indexResourceAtPath("a", commentsAlone)), "");
  EXPECT_EQ(methodsCalled().back(), "comment.indexComments");
}

TEST_F(Index, AMistakeInALaterBatchKeepsTheEarlierOnesFromBeingSent) {
  for (const Dictionary& mistake : {Dictionary{{"a><b:remove/><b:a", "x"}}, Dictionary{{kQVTitle, "bell \a"}}}) {
    EXPECT_FALSE(disk->indexResourcesAtPathsWithAttributes({{"a", Null()}, {"b", Null()}, {"c", mistake}}));
  }
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(Index, AnAbortStopsTheBatchesOfASessionThatIsGone) {
  logIn();
  server.on(kIndexRoute, statuses({{"a", 200}, {"b", 200}}));
  reply(Reply::never());
  disk->setIsSynchronous(false);
  auto transaction = std::exchange(disk, nullptr)->unindexResourcesAtPaths({"a", "b", "c"});
  server.waitForRequests(1, kCommentsRoute);
  std::exchange(transaction, nullptr)->abort();

  EXPECT_EQ(methodOf(server.waitForRequests(2, kCommentsRoute).back()), "comment.terminateSession");
  EXPECT_EQ(server.requests(kIndexRoute).size(), 1u);
}

}  // namespace
}  // namespace orvane::test
