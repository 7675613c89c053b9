#include <gmock/gmock.h>

#include <OrvaneKit/DAVRequest/CollectionMethods.h>
#include <OrvaneKit/DAVRequest/LockMethods.h>
#include <OrvaneKit/DAVRequest/TransferMethods.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/Text.h"
#include "src/DAVRequest/RequestPieces.h"
#include "tests/harness/ApacheServer.h"
#include "tests/harness/ScriptedServer.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

template <typename Request>
std::shared_ptr<Request> sent(std::shared_ptr<Request> request) {
  request->dispatch();
  return request;
}

/// The code of a WebDAV error, `kDAVSuccess` without an error, and -1 for an error of another domain.
int outcome(const std::shared_ptr<OrvaneKitDAVRequest>& request) {
  const auto error = request->error();
  if (!error) return kDAVSuccess;
  return error->domain() == OrvaneKitDAVErrorDomain ? error->code() : -1;
}

std::vector<std::string> pathsIn(const Value& members) {
  std::vector<std::string> paths;
  for (const Value& member : members.asArray()) paths.push_back(member[OrvaneKitDAVPathInfo].asString());
  return paths;
}

std::shared_ptr<FileHandle> opened(const std::string& path, FileHandle::Mode mode) {
  return std::make_shared<FileHandle>(FileHandle::open(path, mode));
}

template <typename Server>
struct Methods : testing::Test {
  template <typename Request, typename... Arguments>
  std::shared_ptr<Request> send(Arguments&&... arguments) {
    return sent(std::make_shared<Request>(session, std::forward<Arguments>(arguments)...));
  }

  URL url(std::string_view escapedPath) const { return URL::parse(server.url(escapedPath)).value(); }

  Server server;
  TemporaryFolder folder;
  std::shared_ptr<OrvaneKitDAVSession> session = OrvaneKitDAVSession::sessionWithURL(url("/"));
};

using MethodsOnApache = Methods<ApacheServer>;

TEST_F(MethodsOnApache, StoreFetchAndDelete) {
  const std::string path = "/alice/new folder/a&b ?%é.txt";
  const std::string contents(300'000, 'x');
  EXPECT_EQ(outcome(send<OrvaneKitDAVPut>(path, Data("early"))), kDAVErrorConflict);
  EXPECT_EQ(outcome(send<OrvaneKitDAVMakeCollection>("/alice/new folder")), kDAVSuccess);
  EXPECT_EQ(outcome(send<OrvaneKitDAVMakeCollection>("/alice/new folder")), kDAVErrorUnexpectedStatus);
  EXPECT_EQ(outcome(send<OrvaneKitDAVMakePath>("/alice/x/y")), kDAVErrorUnexpectedStatus);
  EXPECT_EQ(outcome(send<OrvaneKitDAVPut>(path, Data(contents))), kDAVSuccess);
  EXPECT_TRUE(server.read(path) == contents);

  EXPECT_TRUE(send<OrvaneKitDAVGet>(path)->data() == Data(contents));
  EXPECT_TRUE(send<OrvaneKitDAVHead>(path)->data() == Data(contents));
  EXPECT_TRUE(send<OrvaneKitDAVPost>(path, Data("ignored"))->data() == Data(contents));

  const auto file = opened(folder.path("copy"), FileHandle::Mode::create);
  EXPECT_EQ(outcome(send<OrvaneKitDAVGetToFile>("/alice/missing", file)), kDAVErrorNotFound);
  EXPECT_EQ(outcome(send<OrvaneKitDAVGetToFile>(path, file)), kDAVSuccess);
  EXPECT_FALSE(file->isOpen());
  EXPECT_TRUE(folder.read("copy") == contents);

  EXPECT_EQ(outcome(send<OrvaneKitDAVPut>(path, Data())), kDAVSuccess);
  EXPECT_EQ(send<OrvaneKitDAVGet>(path)->data(), std::nullopt);
  EXPECT_EQ(outcome(send<OrvaneKitDAVDelete>("/alice/new folder/")), kDAVSuccess);
  EXPECT_EQ(outcome(send<OrvaneKitDAVGet>(path)), kDAVErrorNotFound);
}

TEST_F(MethodsOnApache, ListAndDescribe) {
  for (const char* name : {"a", "a&b c.txt", ".hidden", "sub/deep"}) server.write(concat("/m y é/", name), "12345");

  for (const char* path : {"/m y é", "/m y é/"}) {
    EXPECT_THAT(pathsIn(send<OrvaneKitDAVListMembers>(path, false)->members()),
                UnorderedElementsAre("/m y é/a", "/m y é/a&b c.txt", "/m y é/sub/"));
  }
  const auto all = sent(OrvaneKitDAVListMembers::listMembersRequestWithURL(url("/m%20y%20%C3%A9/?a=/b/c"), true));
  EXPECT_THAT(pathsIn(all->members()), testing::Contains("/m y é/.hidden"));
  EXPECT_THAT(responses(*all), IsEmpty());

  const Value file = send<OrvaneKitDAVGetInfos>("/m y é/a&b c.txt")->infos();
  EXPECT_EQ(file[OrvaneKitDAVDisplayNameInfo], "a&b c.txt");
  EXPECT_EQ(file[OrvaneKitDAVContentLengthInfo], 5);
  EXPECT_EQ(file[OrvaneKitDAVIsCollectionInfo], false);
  EXPECT_EQ(file[OrvaneKitDAVIsLockedInfo], false);
  EXPECT_EQ(send<OrvaneKitDAVGetInfos>("/m y é/sub")->infos()[OrvaneKitDAVIsCollectionInfo], true);
}

TEST_F(MethodsOnApache, LockRefreshAndUnlock) {
  const std::string path = "/alice/Documents/a b";
  server.write(path, "old");
  const auto lock = send<OrvaneKitDAVLock>(path, "Ann & <Bob>");
  ASSERT_EQ(outcome(lock), kDAVSuccess);
  const std::string token = lock->lockToken().value();
  EXPECT_GT(lock->lockTimeout(), 3000);

  const Value infos = send<OrvaneKitDAVGetInfos>(path)->infos();
  EXPECT_EQ(infos[OrvaneKitDAVIsLockedInfo], true);
  EXPECT_EQ(infos[OrvaneKitDAVLockTokenInfo], token);
  EXPECT_EQ(infos[OrvaneKitDAVLockOwnerInfo], "Ann & <Bob>");

  EXPECT_EQ(outcome(send<OrvaneKitDAVLock>(path)), kDAVErrorLocked);
  EXPECT_EQ(outcome(send<OrvaneKitDAVPut>(path, Data("new"))), kDAVErrorLocked);
  const auto removal = send<OrvaneKitDAVDelete>("/alice/Documents/");
  EXPECT_EQ(outcome(removal), kDAVErrorFailedDependency);
  EXPECT_THAT(removal->dependenciesList(), ElementsAre(path));
  const auto outer = send<OrvaneKitDAVLock>("/alice/Documents/");
  EXPECT_EQ(outcome(outer), kDAVErrorFailedDependency);
  EXPECT_THAT(outer->dependenciesList(), ElementsAre(path));

  EXPECT_EQ(send<OrvaneKitDAVLock>(path, OrvaneKitDAVLock::Relock{token})->lockToken(), token);
  EXPECT_EQ(outcome(send<OrvaneKitDAVUnlock>(path, token)), kDAVSuccess);
  EXPECT_EQ(outcome(send<OrvaneKitDAVPut>(path, Data("new"))), kDAVSuccess);
}

TEST_F(MethodsOnApache, SetFindAndRemoveProperties) {
  const std::string path = "/alice/Documents/";
  const Array mixed{"a<&", std::make_shared<OrvaneKitDAVXMLNode>("urn:other:inner"), 7};
  const auto patch = sent(propPatchRequestWithSession(session, path, {{"http://e/ns/mixed", mixed}, {"urn:x:old", 1}}));
  EXPECT_EQ(propFindResponses(*patch).at(0)->statusCodeForKey("urn:x:old"), 200);
  sent(propPatchRequestWithURL(url(path), {}, {"urn:x:old"}));

  const auto find = sent(propFindRequestWithSession(session, "0", path, Array{"http://e/ns/mixed", "urn:x:old"}));
  const auto found = propFindResponses(*find).at(0);
  EXPECT_EQ(found->_getPropertyForKey("http://e/ns/mixed"), R"(a&lt;&amp;<x0:inner xmlns:x0="urn:other:"/>7)");
  EXPECT_EQ(found->statusCodeForKey("urn:x:old"), 404);
  EXPECT_EQ(found->properties().size(), 1);
  EXPECT_THROW(found->getContentLength(), Exception);

  EXPECT_TRUE(propFindResponses(*sent(propFindRequestWithURL(url(path), "0"))).at(0)->creationDate());
}

using ScriptedMethods = Methods<ScriptedServer>;

std::string multiStatus(std::string_view responses) {
  return concat("<multistatus xmlns='DAV:'>\n", responses, "\n</multistatus>");
}

std::string response(std::string_view href, std::string_view rest = {}) {
  return concat("<response><href>", href, "</href>", rest, "</response>\n");
}

std::string propStat(int status, std::string_view properties) {
  return concat("<propstat><prop> ", properties, " </prop><status>HTTP/1.1 ", status, " Text</status></propstat>");
}

TEST_F(ScriptedMethods, TheFactoriesNeedASessionAndQuoteOnlyAPath) {
  EXPECT_EQ(OrvaneKitDAVGetInfos::getInfosRequestWithSession(nullptr, "/a"), nullptr);
  server.otherwise(Reply(200));
  sent(OrvaneKitDAVPut::putRequestWithSession(session, "/a%20b", Data("x")));
  sent(OrvaneKitDAVGet::getRequestWithSession(session, EscapedURI{"/a%20b"}));
  EXPECT_THAT(server.requestLines(), testing::ElementsAre("PUT /a%2520b", "GET /a%20b"));
}

TEST_F(ScriptedMethods, GoToTheirURLAndJudgeTheStatus) {
  struct Case {
    std::string method;
    std::function<std::shared_ptr<OrvaneKitDAVRequest>(const URL&)> make;
    std::map<int, int> codes;
  };
  const std::map<int, int> getCodes{{200, 0}, {304, 20}, {403, 11}, {404, 10}};
  const std::map<int, int> findCodes{{207, 0}, {403, 11}, {404, 10}};
  // An empty body grants no lock.
  const std::map<int, int> lockCodes{{200, 1}, {201, 1}, {207, 13}, {404, 10}, {423, 12}, {424, 13}};
  const auto sink = [] { return opened("/dev/null", FileHandle::Mode::write); };
  const Case cases[] = {
      {"GET", OrvaneKitDAVGet::getRequestWithURL, getCodes},
      {"GET", OrvaneKitDAVHead::headRequestWithURL, getCodes},
      {"GET", [&](const URL& to) { return OrvaneKitDAVGetToFile::getRequestWithURL(to, sink()); }, getCodes},
      {"PUT",
       [](const URL& to) { return OrvaneKitDAVPut::putRequestWithURL(to, Data("a")); },
       {{200, 0}, {201, 0}, {204, 0}, {403, 11}, {404, 10}, {409, 14}, {423, 12}}},
      {"POST", [](const URL& to) { return OrvaneKitDAVPost::postRequestWithURL(to, Data()); }, {{200, 0}, {404, 10}}},
      {"PROPFIND", OrvaneKitDAVGetInfos::getInfosRequestWithURL, findCodes},
      {"PROPFIND", [](const URL& to) { return OrvaneKitDAVListMembers::listMembersRequestWithURL(to, true); },
       findCodes},
      {"MKCOL", OrvaneKitDAVMakeCollection::makeCollectionRequestWithURL, {{201, 0}, {403, 11}, {423, 12}}},
      {"QVMKPATH",
       OrvaneKitDAVMakePath::makePathRequestWithURL,
       {{200, 0}, {201, 0}, {204, 0}, {207, 0}, {403, 11}, {404, 10}, {423, 12}, {424, 13}}},
      {"DELETE",
       OrvaneKitDAVDelete::deleteRequestWithURL,
       {{200, 0}, {204, 0}, {207, 13}, {403, 11}, {404, 10}, {423, 12}, {424, 13}}},
      {"LOCK", [](const URL& to) { return OrvaneKitDAVLock::lockRequestWithURL(to); }, lockCodes},
      {"LOCK", [](const URL& to) { return OrvaneKitDAVLock::relockRequestWithURL(to, "t"); }, lockCodes},
      {"UNLOCK",
       [](const URL& to) { return OrvaneKitDAVUnlock::unlockRequestWithURL(to, "t"); },
       {{200, 0}, {204, 0}, {404, 10}}},
  };

  for (const Case& each : cases) {
    EXPECT_EQ(each.make(URL::parse("/no/host").value()), nullptr);
    for (const int status : {200, 201, 204, 206, 207, 304, 403, 404, 409, 423, 424, 500}) {
      server.enqueue(Reply(status, status == 207 ? multiStatus(response("/a")) : ""));
      EXPECT_EQ(outcome(sent(each.make(url("/a%20b%2F?c=%26")))),
                each.codes.contains(status) ? each.codes.at(status) : kDAVErrorUnexpectedStatus)
          << each.method << ' ' << status;
    }
    EXPECT_EQ(server.lastRequest().line(), each.method + " /a%20b%2F?c=%26");
  }
}

TEST_F(ScriptedMethods, TakeNoBrokenMultiStatusForAnEmptyOne) {
  const std::string whole = multiStatus(response("/d/") + response("/d/a"));
  const HeaderList tooLong{{"Content-Length", "9999"}, {"Connection", "close"}};
  const struct {
    Reply reply;
    int listing, infos, makePath;
  } cases[] = {
      {Reply(207), 1, 1, 0},
      {Reply(207, "not XML"), 1, 1, 1},
      {Reply(207, whole.substr(0, whole.size() - 5)), 1, 1, 1},
      {Reply(207, whole).cutAfter(whole.size() - 5), -1, -1, -1},
      {Reply(207, multiStatus(""), tooLong), -1, -1, -1},
      {Reply(207, whole, tooLong), 0, 1, 0},
      {Reply(207, whole + "<!-- ", tooLong), -1, -1, -1},
      {Reply(207, multiStatus("")), 0, 1, 0},
      {Reply(207, multiStatus("<response><propstat/></response>")), 0, 0, 0},
      {Reply(424, "not XML"), 30, 30, 13},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(&each - cases);
    server.otherwise(each.reply);
    EXPECT_EQ(outcome(send<OrvaneKitDAVListMembers>("/d", true)), each.listing);
    EXPECT_EQ(outcome(send<OrvaneKitDAVGetInfos>("/d")), each.infos);
    EXPECT_EQ(outcome(send<OrvaneKitDAVMakePath>("/d")), each.makePath);
  }
}

TEST_F(ScriptedMethods, ReadResponses) {
  server.otherwise(Reply(
      207,
      multiStatus(concat(response(" http://h/a b ", "<status>\n HTTP/1.1  423 Locked</status>" + propStat(200, "")),
                         "<other/>", response("/b", propStat(200, "") + propStat(507, "")),
                         "<response><href href-type='source'>/s</href><href href-type='target'>/t</href>"
                         "<status>200</status><responsedescription>a&amp;b</responsedescription></response>"))));

  const DAVResponses plain = responses(*sent(multiStatusRequestWithSession(session, "COPY", "/")));
  ASSERT_EQ(plain.size(), 3);
  EXPECT_EQ(plain[0]->path(), "/a b");
  EXPECT_EQ(plain[1]->statusCode(), 0);
  EXPECT_EQ(plain[2]->statusCode(), 0);
  EXPECT_EQ(plain[2]->sourceHref(), URL::parse("/s"));
  EXPECT_EQ(plain[2]->targetHref(), plain[2]->href());
  EXPECT_EQ(plain[2]->responseDescription(), "a&amp;b");

  const auto index = responses(*sent(multiStatusRequestWithURL(url("/"), "QVINDEX", responseClass<DAVIndexResponse>)));
  EXPECT_EQ(index.at(0)->statusCode(), 423);
  EXPECT_EQ(index.at(1)->statusCode(), 507);
}

TEST_F(ScriptedMethods, MergeTheGroupsOfOneStatus) {
  const std::string groups =
      concat(propStat(200, "<getcontentlength>1</getcontentlength><getcontenttype> a/b ;c=d</getcontenttype>"),
             propStat(404, "<displayname>missing</displayname>"),
             propStat(200, "<getcontentlength>0x100000000</getcontentlength>"));
  server.enqueue(Reply(207, multiStatus(response("/ann/a%20b", groups))));
  const Dictionary expected{{"URI", "/ann/a b"},
                            {"DAV:displayname", "a b"},
                            {"DAV:getcontentlength", 0x100000000},
                            {"DAV:getcontenttype", "a/b"},
                            {"IsCollection", false}};
  EXPECT_EQ(send<OrvaneKitDAVGetInfos>("/ann/a b")->infos(), expected);
}

TEST_F(ScriptedMethods, WritePropertyBodies) {
  const auto bodyOf = [&](const std::shared_ptr<OrvaneKitDAVRequest>& request) {
    request->dispatch();
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "text/xml");
    return server.lastRequest().body;
  };
  const Dictionary withAttribute{{kPropFindPropertyTagName, "urn:x:a"},
                                 {kPropFindPropertyTagAttributes, Array{"user = \"b\""}}};
  EXPECT_EQ(bodyOf(propFindRequestWithSession(session, "1", "/",
                                              Array{withAttribute, 5, "quota", DAVXMLGetACLWithInheritanceNodeName})),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<x0:propfind xmlns:x0=\"DAV:\" xmlns:x1=\"urn:x:\">\n"
            " <x0:prop>\n  <x1:a user = \"b\"/>\n  <x0:quota/>\n  <x0:acl include=\"inheritance-type\"/>\n"
            " </x0:prop>\n</x0:propfind>");
  EXPECT_EQ(bodyOf(propPatchRequestWithSession(session, "/", {})),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<x0:propertyupdate xmlns:x0=\"DAV:\"/>");
  EXPECT_THAT(
      bodyOf(propPatchRequestWithSession(session, "/", {{"DAV:a", "1"}}, {DAVXMLResetACLForAllChildrenNodeName})),
      HasSubstr("</x0:set><x0:remove><x0:prop><x1:access-control-resource-set scope=\"descendants-only\"/>"));

  EXPECT_THROW(propPatchRequestWithSession(session, "/", {{"plain", "1"}}), InvalidArgumentException);
  EXPECT_THROW(propPatchRequestWithSession(session, "/", {{"DAV:a", "\x01"}}), InvalidArgumentException);
  EXPECT_THROW(send<OrvaneKitDAVLock>("/", "\xFF"), InvalidArgumentException);
}

TEST_F(ScriptedMethods, ReadTheGrantedLock) {
  const std::pair<std::string, int> cases[] = {
      {"<timeout>Second-600</timeout>", 600}, {"<timeout>Second-4100000000</timeout>", 2147483647},
      {"<timeout>Second-x</timeout>", 0},     {"<timeout>Infinite</timeout>", 0},
      {"<timeout>Soon</timeout>", -1},        {"", 0}};
  for (const auto& [timeout, seconds] : cases) {
    server.enqueue(Reply(201, concat("<prop xmlns='DAV:'><lockdiscovery><activelock>", timeout,
                                     "<locktoken><href>\n t:a&amp;b\n</href></locktoken>"
                                     "</activelock></lockdiscovery></prop>")));
    const auto lock = send<OrvaneKitDAVLock>("/a");
    EXPECT_EQ(lock->lockToken(), "t:a&b");
    EXPECT_EQ(lock->lockTimeout(), seconds) << timeout;
  }
  EXPECT_THAT(server.lastRequest().body, HasSubstr("<D:href>anonymous</D:href>"));

  session->setLockOwner("ann");
  const auto lock = send<OrvaneKitDAVLock>("/a");
  EXPECT_THAT(server.lastRequest().body, HasSubstr("<D:href>ann</D:href>"));

  grantWithPresentLockTokens(*lock, {std::nullopt});
  EXPECT_FALSE(lock->requestHeaders().contains("If"));
  grantWithPresentLockTokens(*lock, {"a", std::nullopt, "b"});
  EXPECT_EQ(lock->requestHeaders()["If"], "(<a>)(<b>)");
}

TEST_F(ScriptedMethods, TakeNoLockFromAReplyThatIsNoLockDocument) {
  const std::string discovery = "<lockdiscovery><activelock><locktoken><href>t</href></locktoken></activelock>";
  const Reply answers[] = {
      Reply(200, "<prop xmlns='DAV:'/>"),
      Reply(200, "<html>Log in to this network</html>"),
      Reply(201),
      Reply(200, "<prop xmlns='DAV:'>" + discovery),
      Reply(200, "<multistatus xmlns='DAV:'>" + discovery + "</lockdiscovery></multistatus>"),
      Reply(201, "<o:prop xmlns:o='urn:other' xmlns='DAV:'>" + discovery + "</lockdiscovery></o:prop>"),
  };
  for (const Reply& answer : answers) {
    SCOPED_TRACE(&answer - answers);
    server.otherwise(answer);
    for (const auto& lock :
         {send<OrvaneKitDAVLock>("/a"), send<OrvaneKitDAVLock>("/a", OrvaneKitDAVLock::Relock{"t"})}) {
      // The first alone is a lock document, though one that tells of no lock.
      EXPECT_EQ(outcome(lock), &answer == answers ? kDAVSuccess : kDAVErrorGeneral);
      EXPECT_EQ(lock->lockToken(), std::nullopt);
    }
  }
}

TEST_F(ScriptedMethods, KeepNothingOfABrokenAttempt) {
  const auto breakOnce = [&](int status, const std::string& body) {
    server.enqueue(Reply(status, std::string(200, '<')).cutAfter(150));
    server.enqueue(Reply(status, body));
  };

  breakOnce(200, "whole");
  EXPECT_EQ(send<OrvaneKitDAVGet>("/a")->data(), Data("whole"));

  breakOnce(207, multiStatus(response("/a/b")));
  EXPECT_THAT(pathsIn(send<OrvaneKitDAVListMembers>("/a", true)->members()), ElementsAre("/a/b"));

  // What the broken attempt held, and had been read, is not among the members.
  const std::string earlier = multiStatus(response("/a/x") + response("/a/y") + response("/a/z"));
  const std::size_t cut = earlier.rfind("<response>");
  server.enqueue(Reply(207, earlier).chunked(16).cutAfter(cut));
  server.enqueue(Reply(207, multiStatus(response("/a/b"))));
  EXPECT_THAT(pathsIn(send<OrvaneKitDAVListMembers>("/a", true)->members()), ElementsAre("/a/b"));
  // Nor is the next attempt's body read on from where the broken one stopped: alone it is no document.
  server.enqueue(Reply(207, earlier).chunked(16).cutAfter(cut));
  server.enqueue(Reply(207, earlier.substr(cut)));
  EXPECT_EQ(outcome(send<OrvaneKitDAVListMembers>("/a", true)), kDAVErrorGeneral);

  const auto appending = opened(folder.write("a", "kept "), FileHandle::Mode::append);
  const auto positioned = opened(folder.path("b"), FileHandle::Mode::create);
  positioned->write("kept ");
  for (const auto& file : {appending, positioned}) {
    breakOnce(200, "whole");
    EXPECT_EQ(outcome(send<OrvaneKitDAVGetToFile>("/a", file)), kDAVSuccess);
  }
  EXPECT_EQ(folder.read("a"), "kept whole");
  EXPECT_EQ(folder.read("b"), "kept whole");

  // A device cannot be cut back.
  breakOnce(200, "whole");
  EXPECT_TRUE(send<OrvaneKitDAVGetToFile>("/a", opened("/dev/null", FileHandle::Mode::write))->error());
}

TEST_F(ScriptedMethods, FailWhenTheDiskIsFull) {
  server.enqueue(Reply(200, "text"));
  EXPECT_EQ(send<OrvaneKitDAVGetToFile>("/a", opened("/dev/full", FileHandle::Mode::write))->error(),
            OrvaneKitTQError(OrvaneKitTQPOSIXErrorDomain, ENOSPC));
}

TEST(RemoveUserName, DropsTheFirstOfSeveralSegments) {
  const std::pair<const char*, const char*> cases[] = {
      {"/ann/a/b", "/a/b"}, {"/ann/", "/"}, {"/ann", "/ann"}, {"", ""}};
  for (const auto& [path, rest] : cases) EXPECT_EQ(OrvaneKit_removeUserName(path), rest);
}

}  // namespace
}  // namespace orvane::test
