/*
 * Covers the calls that make, copy, move, delete and batch-change resources, on Apache first and
 * then with scripted replies. Some tests fix what is sent: the method, the X-Webdav-Method header
 * of calls that travel as POST, the encoded targets and the lock tokens. Others fix how a reply is
 * judged, since a multistatus can carry failures under a status that looks like success. Failed
 * paths then become the transaction's result, keyed by path without the user's "/alice", and a
 * reply that cannot be understood is an error.
 */
#include <gmock/gmock.h>

#include <functional>

#include <OrvaneKit/Support/QVUtilities.h>

#include "tests/harness/DiskFixtures.h"

namespace orvane::test {
namespace {

using testing::IsEmpty;

using NamespaceOnApache = ApacheDisk;
using NamespaceCalls = ScriptedDisk;

// Builds the entry that a result holds for a failed path. Code 0 is what the tests expect for a
// status line without a readable code.
Dictionary status(int code) { return {{kQVHttpStatusCode, code}}; }

// Batch replies wrap the multistatus in an outer element, so the session has to look inside it.
// The line breaks and the space add text between the elements, which must not be taken for
// responses.
Reply batchReply(std::string_view responses) {
  return Reply::xml(207, concat("<s:response-status-set xmlns:s='urn:any' xmlns:D='DAV:'>\n <D:multistatus>", responses,
                                "</D:multistatus>\n</s:response-status-set>"));
}

// The domain is checked as well, since a code has a meaning only within its domain.
void expectDAVError(const QVTransactionRef& transaction, int code) {
  EXPECT_EQ(transaction->_errorDomain(), OrvaneKitDAVErrorDomain);
  EXPECT_EQ(transaction->_errorCode(), code);
}

// The whole result is compared, so a path too many fails as surely as a missing one.
void expectFailedPaths(const QVTransactionRef& transaction, const Dictionary& paths) {
  EXPECT_EQ(transaction->errorType(), kQVErrorSomePathsFailed);
  EXPECT_EQ(transaction->result(), Value(paths));
}

/// Paths, and status lines that give no code.
constexpr std::pair<std::string_view, std::string_view> kLinesWithoutCode[] = {
    {"/bare", "409"}, {"/protocol", "HTTP/1.1"}, {"/empty", ""}, {"/odd", " odd "}};

std::string responsesWithoutCode() {
  std::string responses;
  for (const auto& [path, line] : kLinesWithoutCode) {
    // The hrefs start with "/alice", while the expected results use the bare path: "/alice/bare"
    // is reported as "/bare".
    responses += concat("<D:response><D:href>/alice", path, "</D:href><D:status>", line, "</D:status></D:response>");
  }
  return responses;
}

/// `failures`, and each path of `kLinesWithoutCode` with `entry`.
Dictionary withPathsWithoutCode(Dictionary failures, const Value& entry) {
  for (const auto& [path, line] : kLinesWithoutCode) failures.set(std::string(path), entry);
  return failures;
}

TEST_F(NamespaceOnApache, MakesCopiesMovesAndDeletes) {
  // An unencoded "#" or "?" would cut the path short, and decoding twice would turn "%41" into
  // "A".
  const std::string folder = "/Documents/a b&c#%41?ü";
  EXPECT_TRUE(disk->makeCollectionAtPath(folder)->isSuccessful());
  EXPECT_EQ(disk->makeCollectionAtPath(folder)->httpStatusCode(), 405);
  // The parent folder does not exist, which the server reports as a conflict. An existing folder
  // gives 405 instead.
  expectDAVError(disk->makeCollectionAtPath("/Documents/no/parent"), kDAVErrorConflict);
  apache.write("/alice" + folder + "/file", "text");

  EXPECT_TRUE(disk->copyResourceAtPath(folder, folder + " copy")->isSuccessful());
  // A destination without a leading slash is taken from the root of the disk.
  EXPECT_TRUE(disk->moveResourceAtPath(folder, "Public/moved+")->isSuccessful());
  EXPECT_EQ(apache.read("/alice" + folder + " copy/file"), "text");
  EXPECT_EQ(apache.read("/alice/Public/moved+/file"), "text");
  EXPECT_FALSE(disk->resourceExistsAtPath(folder));
  // The folder has been moved away just above, so its old path is the missing source here.
  EXPECT_EQ(disk->moveResourceAtPath(folder, "/Public/again")->errorType(), kQVErrorNotFound);

  EXPECT_TRUE(disk->deleteResourceAtPath("/Public/moved+")->isSuccessful());
  EXPECT_FALSE(apache.exists("/alice/Public/moved+"));
  EXPECT_EQ(disk->deleteResourceAtPath("/Public/moved+")->errorType(), kQVErrorNotFound);

  // The answer is a plain bool, so the call has to send its request and wait for it whatever these
  // two settings say.
  disk->setIsSynchronous(false);
  disk->_setIsAutoDispatchEnabled(false);
  EXPECT_TRUE(disk->resourceExistsAtPath(folder + " copy"));
}

TEST_F(NamespaceCalls, OnlyASoundMultiStatusTellsThatAResourceExists) {
  // Each of these has to count as "does not exist": a login page with status 200, a 207 with a
  // foreign root, a multistatus without responses, and two that carry an error for the path
  // itself.
  const Reply answers[] = {
      Reply(200, "<html>Log in to this network</html>"),
      Reply::xml(207, "<html/>"),
      multiStatusReply(""),
      multiStatusReply(statusResponse("/alice/a", 404)),
      multiStatusReply(statusResponse("/alice/a", 403)),
  };
  for (const Reply& answer : answers) {
    server.enqueue(answer);
    EXPECT_FALSE(disk->resourceExistsAtPath("/a")) << &answer - answers;
  }
  server.enqueue(multiStatusReply(propertiesResponse("/alice/a", "<D:resourcetype/>")));
  EXPECT_TRUE(disk->resourceExistsAtPath("/a"));
}

TEST_F(NamespaceCalls, FailedDeletionListsWhatStoodInTheWay) {
  server.enqueue(multiStatusReply(statusResponse("/alice/a/locked%20file", 423)));
  const auto deletion = disk->deleteResourceAtPath("/a");
  expectDAVError(deletion, kDAVErrorUnexpectedStatus);
  // The path is decoded but keeps its "/alice", unlike the failed paths that batches report.
  EXPECT_EQ(deletion->result(), Value(Array{"/alice/a/locked file"}));
}

TEST_F(NamespaceCalls, SendsMethodsPathsAndLockTokens) {
  // The archive and its folder carry different tokens, so the If headers below show which of the
  // two a call has looked up.
  disk->_setLockToken("S", "/alice/s/a.zip", 600);
  disk->_setLockToken("P", "/alice/s", 600);
  disk->_setLockToken("T", "/alice/t", 600);
  server.otherwise(Reply(201));
  // Judges the last request received, so the calls have to run one at a time.
  const auto expectSent = [&](const QVTransactionRef& transaction, const char* line, const HeaderList& headers) {
    EXPECT_TRUE(transaction->isSuccessful()) << line;
    EXPECT_EQ(server.lastRequest().line(), line);
    for (const auto& [name, value] : headers) EXPECT_EQ(server.lastRequest().header(name), value) << line;
  };

  expectSent(disk->makeCollectionAtPath("t/a"), "MKCOL /alice/t/a", {{"If", "(<T>)"}});
  expectSent(disk->makeCollectionAtPath("t/a/b", true), "POST /alice/t/a/b",
             {{"X-Webdav-Method", "QVMKPATH"}, {"If", "(<T>)"}});
  expectSent(disk->deleteResourceAtPath("t/a"), "DELETE /alice/t/a", {{"If", "(<T>)"}});
  // A move changes both ends and sends both tokens. The copy after it leaves its source untouched
  // and sends the target's alone.
  expectSent(disk->moveResourceAtPath("s/a.zip", "t/a"), "MOVE /alice/s/a.zip", {{"If", "(<S>)(<T>)"}});
  expectSent(disk->copyResourceAtPath("s/a.zip", "t/a"), "COPY /alice/s/a.zip", {{"If", "(<T>)"}});
  // Unpacking writes into the folder around the archive, so that folder is the Destination and its
  // token P goes along with S.
  expectSent(
      disk->unzipArchiveAtPath("s/a.zip"), "POST /alice/s/a.zip",
      {{"X-Webdav-Method", "QVUNZIP"}, {"Destination", "/alice/s"}, {"X-Unzip-Apply-Meta", "T"}, {"If", "(<S>)(<P>)"}});
  // The source has no token, so T for the target stands alone. The target travels percent-encoded.
  expectSent(disk->overlayResourceAtPath("free", "t/a b"), "POST /alice/free",
             {{"X-Webdav-Method", "QVOVERLAY"}, {"X-Target-Href", "/alice/t/a%20b"}, {"If", "(<T>)"}});
  // A batch goes to the root and sends each token once: "t/a" and "t/c" share T, and "s/b" finds P
  // on its folder.
  expectSent(disk->_makeCollectionsAtPaths({"t/a", "s/b", "t/c"}), "POST /alice/",
             {{"X-Webdav-Method", "QVMKPATHS"}, {"Content-Type", "text/xml"}, {"If", "(<P>)(<T>)"}});
  server.forgetRequests();
  // An empty destination gives null before anything is sent. The earlier requests are forgotten
  // first so that the last check speaks of these four calls alone.
  EXPECT_EQ(disk->_moveSource("/alice/s", ""), nullptr);
  EXPECT_EQ(disk->moveResourceAtPath("s", ""), nullptr);
  EXPECT_EQ(disk->copyResourceAtPath("s", ""), nullptr);
  EXPECT_EQ(disk->overlayResourceAtPath("s", ""), nullptr);
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(NamespaceCalls, WritesBatchBodies) {
  // Builds the expected body around the parts that vary. The path "a &" has to appear as
  // "/alice/a%20%26".
  const auto document = [](std::string_view namespaces, std::string_view action, std::string_view detail) {
    return concat("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x0:request-instructions-set xmlns:x0=\"",
                  OrvaneKitDAVRequestInstructionNameSpace, '"', namespaces, "><x0:request-instructions><x0:action>",
                  action, "</x0:action><x0:href>/alice/a%20%26</x0:href><x0:success-codes>207</x0:success-codes>",
                  detail, "</x0:request-instructions></x0:request-instructions-set>");
  };
  // Nested as path, namespace, property name and value. `kQVRemoveProp` in place of a value asks
  // for the property's removal.
  const auto setting = [](const char* name) {
    return Dictionary{{"a &", Dictionary{{"urn:n", Dictionary{{name, "1<2"}, {"old", kQVRemoveProp}}}}}};
  };

  // This name cannot be an XML element name, so the call gives null instead of sending a broken
  // document.
  EXPECT_EQ(disk->_setPropertiesForResourcesAtPaths(setting("a><b")), nullptr);
  EXPECT_THAT(server.requests(), IsEmpty());

  disk->_makeCollectionsAtPaths({"a &"});
  EXPECT_EQ(server.lastRequest().body, document("", "QVMKPATH", ""));
  // Without a token the header is left out altogether, not sent empty.
  EXPECT_EQ(server.lastRequest().header("If"), std::nullopt);

  // No reply has been scripted, so this call fails. Only what it sent matters here.
  EXPECT_EQ(disk->_setPropertiesForResourcesAtPaths(setting("new"))->errorType(), kQVErrorNotFound);
  EXPECT_EQ(server.lastRequest().header("X-Webdav-Method"), "QVPATCHPATHS");
  // Prefixes follow the order of use, with x1 for "DAV:" and x2 for "urn:n". Values are escaped,
  // so "1<2" becomes "1&lt;2", and the properties to set come before those to remove.
  EXPECT_EQ(server.lastRequest().body,
            document(" xmlns:x1=\"DAV:\" xmlns:x2=\"urn:n\"", "PROPPATCH",
                     "<x1:propertyupdate><x1:set><x1:prop><x2:new>1&lt;2</x2:new></x1:prop></x1:set>"
                     "<x1:remove><x1:prop><x2:old/></x1:prop></x1:remove></x1:propertyupdate>"));
}

TEST_F(NamespaceCalls, BatchesReportEveryFailedPathPastOddResponses) {
  // The reply mixes a success, one path reported twice, lines without a code, a response without a
  // path, and one whose 403 applies to three of its properties.
  server.otherwise(
      batchReply(statusResponse("/alice/fine", 201) + statusResponse("/alice/a%20b", 409) + responsesWithoutCode() +
                 "<D:response><D:status>HTTP/1.1 500 X</D:status></D:response>" + statusResponse("/alice/a%20b", 409) +
                 "<D:response><D:href>/alice/p</D:href><D:propstat><D:status>HTTP/1.1 200 X</D:status></D:propstat>"
                 "<D:propstat><D:prop> <D:x/> <y xmlns='urn:n'/> <D:z/></D:prop>"
                 "<D:status>HTTP/1.1 403 X</D:status></D:propstat></D:response>"));
  // Making folders reports "/a b" once although the reply names it twice. Setting properties,
  // further down, keeps both entries.
  expectFailedPaths(disk->_makeCollectionsAtPaths({"a"}),
                    withPathsWithoutCode({{"/a b", Array{status(409)}}, {"/p", Array{status(403)}}}, Array{status(0)}));

  Dictionary refused = status(403);
  // The refused properties are grouped by namespace: x and z under "DAV:", y under "urn:n".
  refused.set(kQVProperties, Dictionary{{"DAV:", Array{"x", "z"}}, {"urn:n", Array{"y"}}});
  const auto delegate = CountingDelegate::of(*disk);
  const auto setting = disk->_setPropertiesForResourcesAtPaths({});
  // The session is dropped while its request may still be running, and the transaction has to
  // finish and keep its result without it.
  disk.reset();
  delegate->waitFor(1);
  expectFailedPaths(setting, withPathsWithoutCode({{"/a b", Array{status(409), status(409)}}, {"/p", Array{refused}}},
                                                  Array{status(0)}));
}

TEST_F(NamespaceCalls, ABatchFilesAFailureNamedByAWholeURLUnderItsPath) {
  // Scheme, host and port are cut off before "/alice" is. The closing slash of "/c/" stays.
  server.enqueue(batchReply(statusResponse("http://disk.example/alice/a%20b", 409) +
                            statusResponse("https://disk.example:8443/alice/c/", 403)));
  expectFailedPaths(disk->_makeCollectionsAtPaths({"a b", "c"}),
                    {{"/a b", Array{status(409)}}, {"/c/", Array{status(403)}}});
}

TEST_F(NamespaceCalls, UnzipAndOverlayReportFailedPaths) {
  server.enqueue(multiStatusReply(statusResponse("/alice/fine", 201) + statusResponse("/alice/none", 0)));
  EXPECT_TRUE(disk->unzipArchiveAtPath("/a.zip")->isSuccessful());
  // The href is decoded twice here, from "a%2520b" to "a%20b" and then to "a b".
  server.enqueue(multiStatusReply(statusResponse("/alice/fine", 201) + statusResponse("/alice/a%2520b/", 507)));
  // The entry is the status itself, not an Array of them as in a batch.
  expectFailedPaths(disk->unzipArchiveAtPath("/a.zip"), {{"/a b/", status(507)}});

  server.enqueue(multiStatusReply(
      statusResponse("/alice/dependent", 424) + statusResponse("/alice/plain", 403) +
      "<D:response><D:href href-type='source'>/alice/s/d</D:href><D:href href-type='target'>/alice/t/d/</D:href>"
      "<D:status>HTTP/1.1 423 X</D:status></D:response>"
      "<D:response><D:href href-type='source'>/alice/s/f</D:href><D:status>HTTP/1.1 404 X</D:status></D:response>"));
  // "/dependent" is missing because 424 only follows from another failure. A response with a
  // source and a target is filed under the target, and its source takes over the closing slash:
  // "/alice/s/d" becomes "/s/d/". With a source alone, that path is both key and source.
  expectFailedPaths(disk->overlayResourceAtPath("/s", "/t"),
                    {{"/plain", status(403)},
                     {"/t/d/", Dictionary{{kQVHttpStatusCode, 423}, {kQVSourceUri, "/s/d/"}}},
                     {"/s/f", Dictionary{{kQVHttpStatusCode, 404}, {kQVSourceUri, "/s/f"}}}});
}

TEST_F(NamespaceCalls, UnzipAndOverlayReportEveryPathWhoseStatusGivesNoCode) {
  const std::function<QVTransactionRef()> calls[] = {
      [&] { return disk->unzipArchiveAtPath("/a.zip"); },
      [&] { return disk->overlayResourceAtPath("/a", "/b"); },
  };
  server.otherwise(multiStatusReply(statusResponse("/alice/fine", 201) + responsesWithoutCode()));
  std::vector<QVTransactionRef> made;
  for (const auto& call : calls) made.push_back(call());
  // The first two calls ran synchronously. The next two are made with a delegate and waited for,
  // so both ways of finishing are held to the same result.
  const auto delegate = CountingDelegate::of(*disk);
  for (const auto& call : calls) made.push_back(call());
  delegate->waitFor(std::size(calls));
  for (const QVTransactionRef& transaction : made) expectFailedPaths(transaction, withPathsWithoutCode({}, status(0)));
}

TEST_F(NamespaceCalls, ReplyThatFailsOrCannotBeReadIsNeverASuccess) {
  const auto makePath = [&] { return disk->makeCollectionAtPath("/a/b", true); };
  const auto unzip = [&] { return disk->unzipArchiveAtPath("/a.zip"); };
  const auto overlay = [&] { return disk->overlayResourceAtPath("/a", "/b"); };
  const auto batch = [&] { return disk->_makeCollectionsAtPaths({"/a"}); };
  // Tells of a failure without saying where, so there is no path to report and the call has to
  // fail with an error instead.
  const std::string pathless = "<D:response><D:status>HTTP/1.1 500 X</D:status></D:response>";
  const Reply malformed = Reply::xml(207, "<D:multistatus xmlns:D='DAV:'><D:resp");
  const Reply foreign = Reply::xml(207, "<html/>");
  const Reply dependent = multiStatusReply(statusResponse("/alice/a", 424));

  // A reply that cannot be read gives the general error. One whose failures name no usable path
  // gives a failed dependency, except for a single folder made with its parents, where a lone 424
  // counts as an unexpected status.
  const struct {
    std::function<QVTransactionRef()> call;
    Reply reply;
    int code;
  } cases[] = {
      {makePath, malformed, kDAVErrorGeneral},
      {makePath, foreign, kDAVErrorGeneral},
      {makePath, dependent, kDAVErrorUnexpectedStatus},
      {unzip, malformed, kDAVErrorGeneral},
      {unzip, foreign, kDAVErrorGeneral},
      {unzip, multiStatusReply(pathless), kDAVErrorFailedDependency},
      {overlay, malformed, kDAVErrorGeneral},
      {overlay, dependent, kDAVErrorFailedDependency},
      {batch, malformed, kDAVErrorGeneral},
      {batch, Reply(200, "<html>Log in to this network</html>"), kDAVErrorGeneral},
      {batch, batchReply(pathless), kDAVErrorFailedDependency},
      {batch, dependent, kDAVErrorFailedDependency},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    server.enqueue(row.reply);
    expectDAVError(row.call(), row.code);
    // The same call succeeds once the reply is sound, so each failure above comes from the reply
    // and not from the call.
    server.enqueue(multiStatusReply(statusResponse("/alice/a", 201)));
    EXPECT_TRUE(row.call()->isSuccessful());
  }
}

}  // namespace
}  // namespace orvane::test
