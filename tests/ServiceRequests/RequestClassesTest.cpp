// What each of the service's request classes puts on the wire, and what it makes of a status.
#include <gmock/gmock.h>

#include <functional>
#include <map>

#include <OrvaneKit/ServiceRequests/SearchKeys.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "src/ServiceRequests/LockRequests.h"
#include "src/ServiceRequests/NamespaceRequests.h"
#include "src/ServiceRequests/PropertyRequests.h"
#include "src/ServiceRequests/TransferRequests.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/DiskFixtures.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::ThrowsMessage;

using RequestRef = std::shared_ptr<OrvaneKitDAVRequest>;
constexpr auto kNone = std::nullopt;

// Builds requests directly on the disk's session, without the transactions that the disk would
// wrap around them. The tests read the sent request and its outcome as soon as dispatch returns,
// so dispatch must complete the exchange on this session.
class ServiceRequest : public ScriptedDisk {
 protected:
  template <typename Kind, typename... Arguments>
  std::shared_ptr<Kind> make(Arguments&&... arguments) const {
    return std::make_shared<Kind>(session, std::forward<Arguments>(arguments)...);
  }

  // The reply has to be in place before the dispatch, which already consumes it. The request comes
  // back with its concrete type, so that callers can go on to infos, members or response.
  template <typename Kind>
  std::shared_ptr<Kind> answered(std::shared_ptr<Kind> request, Reply reply) {
    server.otherwise(std::move(reply));
    request->dispatch();
    return request;
  }

  // Checks the content type here for every body test, so a request passed in must be one that
  // sends XML.
  std::string bodyOf(const RequestRef& request) {
    request->dispatch();
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "text/xml");
    return server.lastRequest().body;
  }

  // Keeps the order of the listing, which the callers compare as well. It needs an array of infos,
  // not a dictionary keyed by path.
  static std::vector<std::string> pathsIn(const Value& infos) {
    std::vector<std::string> paths;
    for (const Value& info : infos.asArray()) paths.push_back(info[kQVURI].asString());
    return paths;
  }

  // The base class is constructed first, so the disk exists by the time this is initialised.
  const DAVSessionRef session = disk->_sessionData();
};

TEST_F(ServiceRequest, EachHasItsMethodAndHeaders) {
  // A plain path is escaped on its way out, so "/u/a b" becomes "/u/a%20b", while an EscapedURI
  // passes unchanged with its query. The source header carries its path unescaped, but the
  // destination is an escaped URL. Byte bounds include both ends, so 5 to 5 is one byte. Lock
  // tokens join into one If header, source before destination, and a missing token is simply left
  // out. Timeouts are rounded, 299.6 to 300, and capped at 4294967295, the largest unsigned 32-bit
  // number.
  const struct {
    RequestRef request;
    std::string line;
    // A value of kNone demands that the header is absent. Headers that a row doesn't list are not
    // checked.
    std::map<std::string, std::optional<std::string>> headers;
  } cases[] = {
      {make<QVDAVGet>("/u/a b", "then", ByteBounds{5, 5}),
       "GET /u/a%20b",
       {{"Range", "bytes=5-5"}, {"If-Modified-Since", "then"}}},
      {make<QVDAVGet>(EscapedURI{"/u/a%20b?c"}), "GET /u/a%20b?c", {{"Range", kNone}}},
      {make<QVDAVHead>("/u/a"), "HEAD /u/a", {}},
      {make<QVDAVPut>(Data("ab"), "/u/a", ByteBounds{5'000'000'000, 5'000'000'001}, "t"),
       "PUT /u/a",
       {{"Content-Range", "bytes 5000000000-5000000001/*"}, {"If", "(<t>)"}}},
      {make<QVDAVPutFromRequest>("/u/a b", "/u/c d", "s", "d"),
       "POST /u/c%20d",
       {{QVMethodHeader, "QVPUTFROM"}, {"X-Source-Href", "/u/a b"}, {"If", "(<s>)(<d>)"}}},
      {make<QVDAVCreate>(Data("ab"), "/u/a"), "POST /u/a", {{QVMethodHeader, "QVCREATE"}, {"Content-Length", "2"}}},
      {make<QVDAVCopy>("/u/a", "/u/b&c", kNone), "COPY /u/a", {{"Destination", server.url("/u/b%26c")}, {"If", kNone}}},
      {make<QVDAVMove>("/u/a", "/u/b", kNone, "d"), "MOVE /u/a", {{"If", "(<d>)"}}},
      {make<QVDAVMove>("/u/a", "/u/b", "s", "d"), "MOVE /u/a", {{"If", "(<s>)(<d>)"}}},
      {make<QVDAVMkcol>("/u/a", "t"), "MKCOL /u/a", {{"If", "(<t>)"}}},
      {make<QVDAVMkpath>("/u/a", "t"), "POST /u/a", {{QVMethodHeader, "QVMKPATH"}, {"If", "(<t>)"}}},
      {make<QVDAVDelete>("/u/a", "t"), "DELETE /u/a", {{"If", "(<t>)"}}},
      {make<QVDAVPropPatch>("/u/a", Dictionary(), "t", "", kNone), "PROPPATCH /u/a", {{"If", "(<t>)"}}},
      {make<QVDAVGetProps>("/u/a", kNone), "PROPFIND /u/a", {{"Depth", "0"}}},
      {make<QVDAVListMembers>("/u/a", true), "PROPFIND /u/a", {{"Depth", "1"}}},
      {make<QVDAVIndex>("/u/", Dictionary()), "POST /u/", {{QVMethodHeader, "QVINDEX"}}},
      {QVDAVLock::lockRequestWithSession(session, "/u/a", 299.6), "LOCK /u/a", {{"Timeout", "Second-300"}}},
      {QVDAVLock::relockRequestWithSession(session, "/u/a", "t", 1e30),
       "LOCK /u/a",
       {{"Timeout", "Second-4294967295"}, {"If", "(<t>)"}}},
      {make<QVDAVUnlock>("/u/a", "t"), "UNLOCK /u/a", {{"Lock-Token", "<t>"}}},
  };
  for (const auto& row : cases) {
    // The whole table was built before the first dispatch, so the sent request has to be fetched
    // here, before the next row replaces it as the last one.
    row.request->dispatch();
    const Request sent = server.lastRequest();
    EXPECT_EQ(sent.line(), row.line);
    for (const auto& [name, value] : row.headers) EXPECT_EQ(sent.header(name), value) << row.line << ": " << name;
  }
}

// Reads the header from a request that is never dispatched, so the host need not exist. Port 80
// under http and port 443 under https give a destination that starts with http and has no port. On
// port 80, https keeps both its scheme and its port.
TEST_F(ServiceRequest, TheDestinationNamesSchemeAndPortUnlessThePortIsClassic) {
  const auto destination = [](const char* scheme, int port) {
    const auto endpoint = OrvaneKitDAVSession::sessionWithScheme(scheme, "disk.example", port);
    return QVDAVCopy::copyRequestWithSession(endpoint, "/u/a", "/u/b c", kNone)->requestHeaders()["Destination"];
  };
  EXPECT_EQ(destination("http", 80), "http://disk.example/u/b%20c");
  EXPECT_EQ(destination("https", 443), "http://disk.example/u/b%20c");
  EXPECT_EQ(destination("https", 80), "https://disk.example:80/u/b%20c");

  const CapturedLog log;
  EXPECT_EQ(QVDAVMove::moveRequestWithSession(session, "/u/a", "", kNone, kNone), nullptr);
}

// Each table maps an HTTP status to the code expected in the DAV error domain. A status that a
// table lacks must leave error() empty, so among these requests a 500 counts as an error only for
// QVDAVIndex.
TEST_F(ServiceRequest, EachMapsItsOwnStatuses) {
  using Codes = std::map<int, int>;
  const Codes reads{{304, 20}, {403, 11}, {404, 10}};
  // The 207 of this table holds no response: it is no listing, and confirms no patch.
  const Codes listing{{207, 1}, {304, 20}, {403, 11}, {404, 10}};
  // There is no 207 here: a plain property query accepts a multi-status without responses, which a
  // listing does not.
  const Codes properties{{304, 20}, {403, 11}, {404, 10}, {409, 14}, {423, 12}};
  const Codes patching{{207, 1}, {304, 20}, {403, 11}, {404, 10}, {409, 14}, {423, 12}};
  // For these methods a 207 is itself an error, because it is not the plain success that the
  // request needs.
  const Codes writes{{207, 30}, {304, 20}, {403, 11}, {404, 10}, {409, 14}, {423, 12}};
  const struct {
    // A factory, not a request, because each row runs 22 times, 11 statuses with and without
    // tracking, and every run needs a request that has not been dispatched yet.
    std::function<RequestRef()> make;
    Codes codes;
    // Statuses that turn into a tracking error once the request is tracked. Rows that omit the set
    // have none, so tracking must make no difference to them.
    std::set<int> trackedConflicts;
  } cases[] = {
      {[&] { return make<QVDAVPut>(Data("x"), "/a", kNone, kNone); }, writes, {409, 412}},
      {[&] { return make<QVDAVPutFromRequest>("/a", "/b", kNone, kNone); }, writes, {409, 412}},
      {[&] { return make<QVDAVCreate>(kNone, "/a"); }, writes},
      {[&] { return make<QVDAVPost>("/a", kNone); }, {{304, 20}, {404, 10}}},
      {[&] { return make<QVDAVGet>("/a"); }, reads},
      {[&] { return make<QVDAVHead>("/a"); }, reads},
      {[&] { return make<QVDAVCopy>("/a", "/b", kNone); }, writes},
      {[&] { return make<QVDAVMove>("/a", "/b", kNone, kNone); }, writes},
      {[&] { return make<QVDAVDelete>("/a", kNone); }, writes},
      {[&] { return make<QVDAVMkcol>("/a", kNone); }, writes, {405, 409}},
      {[&] { return make<QVDAVMkpath>("/a", kNone); }, {{304, 20}}},
      {[&] { return make<QVDAVPropPatch>("/a", Dictionary(), kNone, "", kNone); }, patching},
      {[&] { return make<QVDAVUnlock>("/a", "t"); }, writes},
      {[&] { return make<QVDAVPropFind>("0", "/a", kNone, true); }, properties},
      {[&] { return make<QVDAVListMembers>("/a", true); }, listing},
      {[&] { return make<QVDAVGetProps>("/a", kNone); }, {{207, 1}, {304, 20}, {403, 11}, {404, 10}}},
      {[&] { return make<QVDAVIndex>("/a", Dictionary()); },
       {{304, 30}, {403, 11}, {404, 10}, {405, 30}, {409, 30}, {412, 30}, {423, 12}, {424, 13}, {500, 30}}},
  };
  for (const auto& row : cases) {
    for (const int status : {200, 207, 304, 403, 404, 405, 409, 412, 423, 424, 500}) {
      for (const bool isTracked : {false, true}) {
        std::optional<OrvaneKitTQError> expected;
        if (row.codes.contains(status)) expected.emplace(OrvaneKitDAVErrorDomain, row.codes.at(status));
        // Comes after the table lookup because it overrides it. A 409 to a QVDAVPut is code 14
        // when untracked and tracking error 110 when tracked, while a 412 is no error at all until
        // the request is tracked.
        if (isTracked && row.trackedConflicts.contains(status)) expected.emplace(kQVTrackingErrorDomain, 110);

        const RequestRef request = row.make();
        // Has to precede the dispatch, during which the status is turned into an error.
        request->_setIsTracked(isTracked);
        // A 207 needs a body that parses as a multi-status, whereas the other statuses are judged
        // without one.
        answered(request, status == 207 ? multiStatusReply("") : Reply(status));
        EXPECT_EQ(request->error(), expected) << request->method() << ' ' << status << " tracked: " << isTracked;
      }
    }
  }
}

// The 207 alone says nothing about success: the responses inside decide. One refused property is
// enough to fail the request, even beside an accepted one. A 423 inside the reply gives code 13,
// unlike a 423 as the status of the reply itself, which gives 12.
TEST_F(ServiceRequest, APropPatchFailsWhenItsMultiStatusReportsAFailure) {
  const OrvaneKitTQError refused(OrvaneKitDAVErrorDomain, 13);
  const std::string accepted = propertiesResponse("/u/a", "<Q:a/>");
  const auto errorFor = [&](const std::string& responses) {
    return answered(make<QVDAVPropPatch>("/u/a", Dictionary(), kNone, "", kNone), multiStatusReply(responses))->error();
  };
  EXPECT_EQ(errorFor(accepted), kNone);
  EXPECT_EQ(errorFor(accepted + propertiesResponse("/u/a", "<Q:b/>", 409)), refused);
  EXPECT_EQ(errorFor(statusResponse("/u/a", 423)), refused);
  EXPECT_EQ(errorFor(""), OrvaneKitTQError(OrvaneKitDAVErrorDomain, 1));  // Nothing confirmed.
}

TEST_F(ServiceRequest, ListingsLeaveOutWhatWasNotAskedForAndWhatCannotBeMapped) {
  const Reply listing = multiStatusReply(
      propertiesResponse("/u/dir/", "") + propertiesResponse("http://host/u/dir/a%2520b", "<Q:colour>red</Q:colour>") +
      propertiesResponse("/u/dir/odd", "<D:acl><D:ace/></D:acl>") + propertiesResponse("/u/dir/.hidden", ""));
  // An unmapped property is filed under its namespace followed directly by its local name.
  const std::string colour = concat(QVNamespaceURI, "colour");

  const Value all = answered(make<QVDAVPropFind>("1", "/u/dir", kNone, true), listing)->results();
  // The host and the leading "/u" are dropped from an address and one level of escaping is undone,
  // so "a%2520b" becomes "a%20b". The entry for "odd" is missing because its access list has an
  // entry without a principal. It is skipped alone, and the listing still succeeds.
  EXPECT_THAT(all.asDictionary().keys(), ElementsAre("/dir/", "/dir/a%20b", "/dir/.hidden"));
  EXPECT_EQ(all["/dir/a%20b"][colour], "red");

  // The last argument leaves the requested folder out of its own listing. It is recognised
  // although the request says "/u/dir" and the reply "/u/dir/".
  const auto inOrder = make<QVDAVPropFind>("1", "/u/dir", kNone, false);
  inOrder->setResultsReturnedInDictionary(false);
  EXPECT_THAT(pathsIn(answered(inOrder, listing)->results()), ElementsAre("/dir/a%20b", "/dir/.hidden"));

  // Passing false here also leaves out names that begin with a dot.
  const Value visible = answered(make<QVDAVListMembers>("/u/dir/", false), listing)->members();
  // Must be an assertion that ends the test, since the next line reads the first element.
  ASSERT_THAT(pathsIn(visible), ElementsAre("/dir/a%20b"));
  // A member listing drops properties that have no mapping, which the property query above keeps.
  EXPECT_TRUE(visible.asArray()[0][colour].isNone());
}

TEST_F(ServiceRequest, GetPropsNeedsOneSoundResponseAndKeepsIt) {
  const auto get = [&](const std::string& responses) {
    return answered(make<QVDAVGetProps>("/u/a", Array{"acl"}), multiStatusReply(responses));
  };
  // The refusal concerns one property, not the request, so error() stays empty. The status is kept
  // in the response for callers who must tell a refused property from a missing one, and the infos
  // hold just what the path provides.
  const std::string forbidden = propertiesResponse("/u/a", "<D:acl/>", 403);
  EXPECT_EQ(get(forbidden)->response()->statusCodeForKey("DAV:acl"), 403);
  EXPECT_EQ(get(forbidden)->infos(), (Dictionary{{kQVURI, "/a"}, {kQVDisplayName, "a"}}));
  // One resource was asked about, so two responses are as unusable as none, and both cases give
  // code 1.
  EXPECT_EQ(get(forbidden + forbidden)->error(), OrvaneKitTQError(OrvaneKitDAVErrorDomain, 1));
  // A status for the whole response gives code 13, while a 404 as the HTTP status gives 10.
  EXPECT_EQ(get(statusResponse("/u/a", 404))->error(), OrvaneKitTQError(OrvaneKitDAVErrorDomain, 13));
  EXPECT_TRUE(get(propertiesResponse("/u/a", "<D:acl><D:ace/></D:acl>"))->infos().isNone());
}

TEST_F(ServiceRequest, APropPatchBodySetsBeforeItRemovesAndEscapesEverything) {
  // The removal comes first here but last in the body, after the properties that are set, which
  // keep their order. A carriage return is written as a character reference because an XML parser
  // would turn a literal one into a line feed. Dates take the HTTP form and numbers are written as
  // plain text.
  const Dictionary properties{{"gone", kQVRemoveProp}, {"größe", "<it's>\r\n"}, {"when", Date(0)}, {"count", 7}};
  EXPECT_EQ(bodyOf(make<QVDAVPropPatch>("/u/a", properties, kNone, "urn:\"a\"&b", kNone)),
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
            "<a:propertyupdate xmlns:a=\"DAV:\" xmlns:b=\"urn:&quot;a&quot;&amp;b\">\n"
            "<a:set><a:prop><b:größe>&lt;it&#39;s&gt;&#13;\n</b:größe></a:prop></a:set>\n"
            "<a:set><a:prop><b:when>Thu, 01 Jan 1970 00:00:00 GMT</b:when></a:prop></a:set>\n"
            "<a:set><a:prop><b:count>7</b:count></a:prop></a:set>\n"
            "<a:remove><a:prop><b:gone/></a:prop></a:remove>\n"
            "</a:propertyupdate>");
  EXPECT_THAT(bodyOf(make<QVDAVPropPatch>("/u/a", properties, kNone, "", kNone)), HasSubstr("xmlns:b=\"DAV:\""));

  // Only the search namespace adds an index block. Without a context the block asks for removal,
  // and with a scope and a part it asks for an addition with both as escaped attributes.
  const auto inSearch = [&](const std::optional<Dictionary>& context) {
    return bodyOf(make<QVDAVPropPatch>("/u/a", Dictionary(), kNone, kQVSearchNamespace, context));
  };
  EXPECT_THAT(inSearch(kNone), HasSubstr(">\n<b:index><b:remove/></b:index>\n<"));
  EXPECT_THAT(inSearch(Dictionary{{kQVSearchScopes, "a\"b"}, {kQVIndexParts, "<c"}}),
              HasSubstr(">\n<b:index><b:add scope=\"a&quot;b\" part=\"&lt;c\"/></b:index>\n<"));
  EXPECT_THAT(inSearch(Dictionary{{kQVSearchScopes, "a"}, {kQVIndexParts, ""}}), Not(HasSubstr("b:index")));
}

// Builds the value filed under one path of an index request: the options that say where to index,
// and the properties to index there.
Dictionary indexEntry(Value scope, Value part, Dictionary properties = {}) {
  return {{kQVIndexOptions, Dictionary{{kQVSearchScopes, std::move(scope)}, {kQVIndexParts, std::move(part)}}},
          {kQVIndexProps, std::move(properties)}};
}

TEST_F(ServiceRequest, AnIndexBodyAddsAndRemovesAndLeavesOutEntriesWithoutOptions) {
  // The first entry becomes an addition, while "/u/b" is left out because it has no scope. A Null
  // entry is something else: it becomes a removal. In the body the title goes into the inherited
  // namespace under prefix c and "subject" into the search namespace under b.
  const Dictionary entries{{"/u/a", indexEntry("lo\"cal", "meta", {{kQVTitle, "A&B"}, {"subject", 3}})},
                           {"/u/b", indexEntry({}, "meta")},
                           {"/u/c", indexEntry("local", "")},
                           {"/u/d&", Null()}};
  EXPECT_EQ(bodyOf(make<QVDAVIndex>("/u/", entries)),
            concat("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<a:propertyupdate xmlns:a=\"DAV:\" xmlns:b=\"",
                   kQVSearchNamespace, "\" xmlns:c=\"", kQVSearchInheritNamespace, "\">\n<b:index>\n<a:href>http://",
                   storageHost(),
                   "/u/a</a:href>\n<b:add scope=\"lo&quot;cal\" part=\"meta\"/>\n<a:set>\n<a:prop>\n"
                   "<c:title>A&amp;B</c:title>\n<b:subject>3</b:subject>\n</a:prop>\n</a:set>\n</b:index>\n"
                   "\n<b:index>\n<a:href>http://",
                   storageHost(), "/u/d&amp;</a:href>\n<b:remove/>\n</b:index>\n</a:propertyupdate>"));
}

// Needs no server, as the document is built directly. Each property gets its own set or remove
// block, and each namespace gets one numbered prefix on the root, so "DAV:" is x0 and "urn:x-" is
// x1.
TEST(PropertyUpdate, GivesEachPropertyABlockAndDeclaresItsNamespaces) {
  const Data document = QVUtilities::formattedDataFromProperties(
      {{"DAV:", Dictionary{{"displayname", "a<b"}}}, {"urn:x-", Dictionary{{"colour", kQVRemoveProp}}}});
  EXPECT_EQ(document.view(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x0:propertyupdate xmlns:x0=\"DAV:\" xmlns:x1=\"urn:x-\">"
            "<x0:set><x0:prop><x0:displayname>a&lt;b</x0:displayname></x0:prop></x0:set>"
            "<x0:remove><x0:prop><x1:colour/></x0:prop></x0:remove></x0:propertyupdate>");
}

TEST_F(ServiceRequest, ANameThatIsNoXMLNameIsRefusedInEveryBody) {
  const CapturedLog log;
  // The matcher calls the lambda itself. Building the request must already throw, so no request
  // with a broken body can reach dispatch.
  const auto isRefused = ThrowsMessage<InvalidArgumentException>(HasSubstr("is not an XML name"));
  // Names are written into tags, where escaping cannot help, so a name with a space, a quote or a
  // bracket would change the markup. A colon is refused too, since it would be read as a namespace
  // prefix.
  for (const char* name : {"", "1st", "a b", "a b=\"c\"", "x:y", "xml:lang", "a/><b", "a&b", "\xFF"}) {
    SCOPED_TRACE(name);
    const Dictionary one{{name, "value"}};
    EXPECT_THAT([&] { make<QVDAVPropPatch>("/a", one, kNone, "urn:x", kNone); }, isRefused);
    EXPECT_THAT([&] { make<QVDAVIndex>("/a", Dictionary{{"/a", indexEntry("s", "p", one)}}); }, isRefused);
    EXPECT_THAT([&] { QVUtilities::_xmlNodeFromProperties({{"urn:x", one}}); }, isRefused);
  }
  // Here a name includes its namespace, and the check applies to the local part: "DAV:a b" fails
  // for its space, and "DAV:" because nothing is left for the local name.
  for (const char* name : {"1st", "DAV:a b", "DAV:", "a/><b", "urn:x:a&b"}) {
    EXPECT_THAT([&] { make<QVDAVPropFind>("0", "/a", Array{name}, true); }, isRefused) << name;
  }
  // The name is fine but the value is not: XML 1.0 has no way to write this control character, not
  // even escaped.
  EXPECT_THROW(QVUtilities::formattedDataFromProperties({{"urn:x", Dictionary{{"a", "\x01"}}}}),
               InvalidArgumentException);
  // The library's own attribute list still gets its include attribute into the body, although a
  // caller's name such as a b="c" is refused.
  EXPECT_THAT(bodyOf(make<QVDAVGetProps>("/a", attributeList(_aclAttributes))),
              HasSubstr("<x0:acl include=\"inheritance-type\"/>"));
}

}  // namespace
}  // namespace orvane::test
