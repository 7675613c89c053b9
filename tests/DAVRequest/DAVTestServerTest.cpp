#include <gmock/gmock.h>

#include <thread>

#include <OrvaneKit/DAVRequest/DAVTestServer.h>
#include <OrvaneKit/DAVRequest/TransferMethods.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Text.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

HTTPHeaders to(std::string_view path) { return {{"Destination", concat("http://disk.example", path)}}; }

class DAVTestServerTest : public testing::Test {
 protected:
  DAVTestServerTest() {
    status("QVMKPATH", "/a/b");
    put("/a/b/file", "one");
    put("/other", "two");
  }

  DAVTestResponse perform(std::string_view method, std::string_view path, const HTTPHeaders& headers = {}) {
    return server.performAction(method, path, Data("new"), headers).value();
  }

  int status(std::string_view method, std::string_view path, const HTTPHeaders& headers = {}) {
    return perform(method, path, headers).status();
  }

  int put(std::string_view path, const char* text) { return server.putData(Data(text), path, {}).status(); }
  std::shared_ptr<DAVTestResource> at(std::string_view path) { return server.root()->resourceWithPath(path); }
  HTTPHeaders lock(std::string_view path) {
    return {{"Lock-Token", perform("LOCK", path).headers().at("Lock-Token").asString()}};
  }

  /// Every path, with the data behind it.
  std::vector<std::string> tree() {
    std::vector<std::string> lines;
    for (const auto& resource : server.root()->descendants()) {
      lines.push_back(concat(resource->path(), resource->data() ? concat('=', resource->data()->view()) : ""));
    }
    return lines;
  }

  DAVTestServer server;
};

TEST_F(DAVTestServerTest, ChangesCountUpToTheRoot) {
  const std::int64_t before = at("/")->contentVersion();
  EXPECT_EQ(perform("put", "/a/b/file").headers(),
            (Dictionary{{"X-Guid", at("/a/b/file")->guid()}, {"X-Version", 2}, {"X-PropertiesVersion", 0}}));
  EXPECT_EQ(perform("GET", "/a/b/file").data(), Data("new"));
  EXPECT_EQ(at("/")->contentVersion(), before + 1);

  at("/other")->incrementPropsVersion();
  EXPECT_EQ(at("/other")->contentVersion(), 1);
  EXPECT_EQ(status("DELETE", "/a/b/"), 200);
  EXPECT_EQ(at("/")->contentVersion(), before + 3);
  EXPECT_THAT(tree(), ElementsAre("/a/", "/other=two"));
}

TEST_F(DAVTestServerTest, RefusalsLoseNothing) {
  const HTTPHeaders stale{{"X-If", "(<ContentVersion:99>)"}};
  const struct {
    const char* method;
    const char* path;
    HTTPHeaders headers;
    int status;
  } cases[] = {
      {"GET", "/none", {}, 404},
      {"GET", "/other/x", {}, 404},
      {"GET", "/a", {}, 405},
      {"GET", "/a?feed", stale, 412},
      {"PUT", "/none/x", {}, 412},
      {"PUT", "/other", stale, 412},
      {"PUT", "/new", stale, 409},
      {"PUT", "/a", {}, 405},
      {"PUT", "/", {}, 409},
      {"DELETE", "/", {}, 405},
      {"DELETE", "/other", stale, 412},
      {"UNLOCK", "/other", {}, 409},
      {"MKCOL", "/a", {}, 409},
      {"MKCOL", "/other/x", {}, 412},
      {"MKCOL", "/new", stale, 412},
      {"QVMKPATH", "/other/x", {}, 409},
      {"QVMKPATH", "new", {}, 409},
      {"MOVE", "/a", to("/a/b/a"), 409},
      {"MOVE", "/a", to("/a/x"), 409},
      {"MOVE", "/", to("/x"), 409},
      {"MOVE", "/a", to("/other"), 405},
      {"MOVE", "/a", to("/"), 405},
      {"MOVE", "/a", to("/none/x"), 412},
      {"MOVE", "/a", {}, 412},
      {"COPY", "/other", to("/a/b/file"), 409},
      {"COPY", "/other", to("/none/x"), 412},
  };
  const std::vector<std::string> before = tree();
  for (const auto& refused : cases) {
    SCOPED_TRACE(concat(refused.method, ' ', refused.path, ' ', refused.headers.get("Destination").value_or("")));
    EXPECT_EQ(status(refused.method, refused.path, refused.headers), refused.status);
    EXPECT_EQ(tree(), before);
  }
  EXPECT_FALSE(server.performAction("PROPFIND", "/"));
}

TEST_F(DAVTestServerTest, MovesKeepTheirIdentityAndCopiesGetTheirOwn) {
  const std::string guid = at("/a/b/file")->guid();
  EXPECT_EQ(status("COPY", "/a", to("/copy")), 200);
  EXPECT_EQ(status("MOVE", "/a/b", to("/x%20y/")), 200);
  EXPECT_THAT(tree(),
              ElementsAre("/a/", "/copy/", "/copy/b/", "/copy/b/file=one", "/other=two", "/x y/", "/x y/file=one"));
  EXPECT_EQ(perform("GET", "/x%20y/file").headers()["X-Guid"], Value(guid));
  EXPECT_EQ(server.root()->resourceWithGUID(guid), at("/x y/file"));
  EXPECT_EQ(server.root()->resourceWithGUID(at("/a")->guid()), nullptr);
}

TEST_F(DAVTestServerTest, MakesWholePathsUpToABound) {
  const Value made = perform("QVMKPATH", "/a/c/d/").headers()["X-Guid"];
  EXPECT_EQ(made, Value(at("/a/c/d")->guid()));
  EXPECT_EQ(perform("QVMKPATH", "/a/c/d").headers()["X-Guid"], Value(at("/a/c")->guid()));
  EXPECT_EQ(status("QVMKPATH", replaceAll(std::string(100'000, '/'), "/", "/x")), 409);
  EXPECT_EQ(status("MOVE", "/x", to("/a/x")), 405);
  EXPECT_EQ(status("GET", "/x?feed"), 200);
}

TEST_F(DAVTestServerTest, ALockGovernsAllBelowIt) {
  const HTTPHeaders token = lock("/a");
  EXPECT_EQ(status("LOCK", "/a/b/file"), 423);
  EXPECT_EQ(status("PUT", "/a/b/file"), 409);
  EXPECT_EQ(status("PUT", "/a/new"), 409);
  EXPECT_EQ(status("DELETE", "/a"), 405);
  EXPECT_EQ(status("MOVE", "/a/b", to("/b")), 405);
  EXPECT_EQ(status("COPY", "/other", to("/a/other")), 409);
  EXPECT_EQ(status("PUT", "/a/new", token), 200);
  EXPECT_EQ(status("UNLOCK", "/a/b", token), 409);
  EXPECT_EQ(status("UNLOCK", "/a", token), 200);

  const HTTPHeaders first = lock("/a/new");
  const HTTPHeaders second = lock("/a/b/file");
  EXPECT_EQ(status("DELETE", "/a", first), 405);
  EXPECT_EQ(status("UNLOCK", "/a/b/file", second), 200);
  EXPECT_EQ(status("DELETE", "/a", first), 200);
}

TEST_F(DAVTestServerTest, ReadsConditions) {
  const std::string guid = lowercase(at("/other")->guid());
  const std::pair<std::string, int> cases[] = {
      {concat("(<guid:", guid, "> <ContentVersion:1> <PropertiesVersion:0> <Colour:red>)"), 200},
      {concat("(<Guid:", guid, "> <PropertiesVersion:1>)"), 412},
      {concat("NOT (<Guid:", guid, ">)"), 412},
      {"Not (<Guid:another>)", 200},
      {"(<Guid:another>)", 412},
      {"Not (nothing)", 200},
  };
  for (const auto& [condition, expected] : cases) {
    EXPECT_EQ(status("GET", "/other", {{"x-if", condition}}), expected) << condition;
  }
}

TEST_F(DAVTestServerTest, WritesTheTruthFeed) {
  EXPECT_THAT(std::string(DAVTestServer().issueTruthQueryForPath("/?", {}).data()->view()),
              HasSubstr("<title>/</title><link>http://" + publishingHost() + "//</link><updated/>"));

  status("MOVE", "/a/b/file", to("/a/b/x&y"));
  const auto information = [&](std::string_view path, std::string_view title, std::string_view link, int version) {
    return concat("<title>", title, "</title><link>http://", publishingHost(), link, "</link><updated>",
                  at(path)->modificationDate()->isoText(), "</updated><id>", at(path)->guid(),
                  "</id><orvane:version content=\"", version, "\" props=\"0\"/><orvane:iscollection>",
                  link.ends_with('/') ? 1 : 0, "</orvane:iscollection>");
  };
  EXPECT_EQ(perform("GET", "/a?feed").data()->view(),
            concat(R"(<?xml version="1.0" encoding="UTF-8"?><feed xmlns="http://www.w3.org/2005/Atom" xmlns:orvane=")",
                   QVTestFeedNamespaceURI, "\">", information("/a", "a", "/a//", 5), "<entry>",
                   information("/a/b", "b", "/a/b//", 4), "</entry><entry>",
                   information("/a/b/x&y", "x&amp;y", "/a/b/x&amp;y", 1), "</entry></feed>"));
}

TEST_F(DAVTestServerTest, ArchivesATreeWithoutItsDataAndLocks) {
  const Dictionary unlocked = server.root()->dictionaryDescription();
  lock("/a");
  EXPECT_EQ(Value(server.root()->dictionaryDescription())["ResourceInfo"]["children"]["a"]["lockToken"],
            Value(at("/a")->guid()));

  const auto copy = asCollection(DAVTestResource::resourceWithArchivedData(server.root()->archivedData()));
  EXPECT_EQ(copy->dictionaryDescription(), unlocked);
  EXPECT_FALSE(copy->resourceWithPath("/a/b/file")->data());

  KeyedCoder newer = KeyedUnarchiver(at("/other")->archivedData()).next().value();
  ++newer.version;
  KeyedArchiver archiver;
  archiver.add(newer);
  EXPECT_THROW(DAVTestResource::resourceWithArchivedData(archiver.data()), InvalidArchiveException);
}

TEST_F(DAVTestServerTest, ActionsOfSeveralThreadsAllCount) {
  std::vector<std::jthread> writers;
  for (int i = 0; i < 4; ++i) {
    writers.emplace_back([&] {
      for (int j = 0; j < 500; ++j) put("/other", "again");
    });
  }
  writers.clear();
  EXPECT_EQ(at("/other")->contentVersion(), 2001);
}

TEST(SimulatedExchangeTest, RequestsAreAnsweredFromMemory) {
  const auto session = OrvaneKitDAVSession::sessionWithScheme("http", "disk.example", 80);
  const auto issue = [&](const char* method, const HTTPHeaders& headers = {}) {
    const auto request = OrvaneKitDAVRequest::requestWithSession(session, method, "/a b");
    for (const auto& [name, value] : headers) request->setHeader(name, value);
    request->setRequestBodyWithString("text");
    request->_issueRequestUsingMockServer();
    EXPECT_TRUE(request->hasEnded());
    return request;
  };
  EXPECT_EQ(issue("GET")->httpStatusCode(), 404);
  EXPECT_FALSE(issue("PUT")->data());

  const auto get = issue("GET");
  EXPECT_FALSE(get->error());
  EXPECT_EQ(get->data(), Data("text"));
  EXPECT_EQ(get->responseContentLength(), 4);
  EXPECT_EQ(get->responseHeader("X-Version"), "1");

  const auto readyMade = std::make_shared<OrvaneKitDAVGet>(session, "/a b");
  readyMade->_issueRequestUsingMockServer();
  EXPECT_EQ(readyMade->data(), Data("text"));

  const auto lock = issue("LOCK");
  const std::string token = lock->responseHeader("Lock-Token").value();
  EXPECT_THAT(std::string(lock->data()->view()), HasSubstr("<D:locktoken><D:href>" + token + "</D:href>"));
  EXPECT_EQ(issue("UNLOCK", {{"Lock-Token", concat('<', token, '>')}})->httpStatusCode(), 200);

  EXPECT_EQ(issue("PROPFIND")->error().value().code(), kDAVErrorGeneral);
  EXPECT_EQ(issue("DELETE", {{"X-Broken", "a\r\nb"}})->error().value().code(), kDAVErrorGeneral);
  EXPECT_TRUE(DAVTestServer::sharedServer().root()->resourceWithName("a b"));
}

}  // namespace
}  // namespace orvane::test
