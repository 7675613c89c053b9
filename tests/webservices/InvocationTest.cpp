#include <gmock/gmock.h>

#include <cstdlib>

#include <OrvaneKit/platform/HTTPMessage.h>
#include <OrvaneKit/webservices/MethodInvocation.h>

#include "platform/Text.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/ScriptedServer.h"
#include "tests/webservices/Faults.h"
#include "webservices/HTTPMessages.h"

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string replyWith(std::string_view text) {
  return concat("<methodResponse><params><param><value>", text, "</value></param></params></methodResponse>");
}

QV_WSMethodInvocationRef makeCall(const std::string& url, const Dictionary& properties = {},
                                  const Dictionary& parameters = {}, const std::string& method = "m") {
  const auto call = QV_WSMethodInvocationCreate(*URL::parse(url), method, QV_kWSXMLRPCProtocol);
  for (const auto& [key, value] : properties) QV_WSMethodInvocationSetProperty(call, key, value);
  QV_WSMethodInvocationSetParameters(call, parameters);
  return call;
}

Dictionary invoke(const QV_WSMethodInvocationRef& call) { return *QV_WSMethodInvocationInvoke(call); }

TEST(PythonServer, AgreesOnEveryKindOfValueAndOnFaults) {
  const ReservedPort port;
  const ChildProcess python(
      {"/usr/bin/python3", ORVANEKIT_TESTS_FOLDER "/webservices/xmlrpc_server.py", concat(port.number())});
  python.waitForOutput("started");
  const auto call = [&](const std::string& method, const Dictionary& parameters) {
    return invoke(makeCall(concat("http://127.0.0.1:", port.number(), "/RPC2"), {}, parameters, method));
  };

  const Value values = Array{true,
                             -7,
                             1.0 / 3,
                             " é <&'\"> ",
                             Date(1073012645),
                             Data(std::string(300'000, '\xFE')),
                             Dictionary{{"a<b", Array()}}};
  EXPECT_TRUE(call("echo", {{"a", values}})["/Result"] == values);
  EXPECT_EQ(call("show", {{"b", 1LL << 40}, {"a", "a\r\nb"}})["/Result"], Value(R"((1099511627776, 'a\r\nb'))"));

  const Dictionary fault = call("refuse", {{"code", 4}, {"text", "no <way>"}});
  EXPECT_TRUE(QV_WSMethodResultIsFault(fault));
  EXPECT_EQ(fault["/FaultCode"], Value(4));
  EXPECT_EQ(fault["/FaultString"], Value("no <way>"));
}

class Invocation : public ::testing::Test {
 protected:
  Invocation() { _server.otherwise(Reply::xml(200, replyWith("done"))); }

  /// Schedules `call`, whose results go to `_results`.
  void schedule(const QV_WSMethodInvocationRef& call) {
    QV_WSMethodInvocationSetCallBack(call, [this](const auto&, Dictionary result) { _results.push_back(result); });
    QV_WSMethodInvocationScheduleWithRunLoop(call, _loop, kRunLoopDefaultMode);
  }

  bool waitForResults(std::size_t count) {
    return _loop.runUntil([&] { return _results.size() == count; }, kPatience);
  }

  /// Runs the loop for the length of another call, by the end of which those before it have had their turns.
  void runAnotherCall() {
    const auto other = makeCall(_server.url("/other"));
    schedule(other);
    ASSERT_TRUE(waitForResults(_results.size() + 1));
    _results.pop_back();
  }

  ScriptedServer _server;
  RunLoop& _loop = RunLoop::current();
  std::vector<Dictionary> _results;
};

TEST_F(Invocation, PostsItsDocumentAndCapturesWhatIsAskedFor) {
  _server.enqueue(Reply(200, replyWith("\xE9"), {{"Content-Type", "application/XML; Charset=\"ISO-8859-1\"; a=b"}}));
  const Dictionary result = invoke(makeCall(_server.url("/rpc"), {{QV_kWSDebugIncomingBody, true}}));

  const Request request = _server.lastRequest();
  EXPECT_EQ(request.line(), "POST /rpc");
  EXPECT_EQ(request.header("User-Agent"), "Tessaly; Linework.framework (1.0.0)");
  EXPECT_EQ(request.header("Host"), "127.0.0.1");
  EXPECT_EQ(request.header("Content-Type"), "text/xml");
  EXPECT_THAT(result.keys(), ElementsAre("/QV_kWSHTTPResponseMessage", "/Result", "/WSDebugInBody"));
  EXPECT_EQ(result["/Result"], Value("é"));
  EXPECT_EQ(result["/WSDebugInBody"], Value(replyWith("é")));
  EXPECT_EQ(result[QV_kWSHTTPResponseMessage].asObject<HTTPResponseMessage>()->statusCode, 200);
}

TEST_F(Invocation, TakesItsMessageHeadersAndProxyFromItsProperties) {
  const auto prepared = std::make_shared<HTTPRequestMessage>(HTTPRequestMessage{
      "PUT", *URL::parse("http://far.example/prepared"), {{"Content-Type", "a/b"}, {"X-Both", "prepared"}}});
  invoke(makeCall("http://far.example/", {{QV_kWSHTTPMessage, prepared},
                                          {QV_kWSHTTPExtraHeaders, Dictionary{{"x-both", "extra"}}},
                                          {QV_kWSHTTPProxy, URL::parse(_server.url())}}));
  const Request request = _server.lastRequest();
  EXPECT_EQ(request.method + ' ' + request.target, "PUT http://far.example/prepared");
  EXPECT_EQ(request.header("Content-Type"), "a/b");
  EXPECT_EQ(request.header("X-Both"), "extra");
  EXPECT_THAT(request.body, HasSubstr("<methodName>m</methodName>"));
}

TEST_F(Invocation, IsAFaultWhenItCannotStart) {
  const std::pair<QV_WSMethodInvocationRef, std::string> cases[] = {
      {makeCall("/path"), "Missing host in URL"},
      {makeCall(_server.url(), {}, {{"a", "\1"}}), "Can't serialize request"},
      {makeCall("ftp://127.0.0.1/"), "Can't create HTTP message request"},
      {makeCall(_server.url(), {{QV_kWSHTTPExtraHeaders, Dictionary{{"A", "b\r\nC: d"}}}}),
       "Can't create HTTP message request"},
      {makeCall(_server.url(), {{QV_kWSHTTPProxy, "no proxy"}}), "Can't create read stream from http message"},
  };
  for (const auto& [call, message] : cases) EXPECT_EQ(transportFaultOf(invoke(call)), message + " (2, -65794)");
  EXPECT_EQ(_server.connectionCount(), 0);
}

TEST_F(Invocation, IsAFaultWhenTheReplyIsNoAnswer) {
  const std::string whole = replyWith("done");
  const std::pair<Reply, const char*> cases[] = {
      {Reply::raw("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"), "HTTP/1.1 404 Not Found (-1, -65795)"},
      {Reply::raw(concat("HTTP/1.1 500 Broken\r\nContent-Type: text/xml\r\nContent-Length: ", whole.size(), "\r\n\r\n",
                         whole)),
       "HTTP/1.1 500 Broken (-1, -65795)"},
      {Reply(200, whole, {{"Content-Type", "text/plain"}}), "No valid XML data in response (-1, -65795)"},
      {Reply(200, whole, {{"Content-Type", "image/png"}}),
       "The server did not return a 'text/xml' response. (-1, -65795)"},
      {Reply::xml(200, whole + "\n").cutAfter(whole.size()), "Stream Error (4, -1)"},
      {Reply::xml(200, whole + "\n").chunked(8).cutAfter(whole.size()), "Stream Error (4, -1)"},
  };
  for (const auto& [reply, fault] : cases) {
    _server.enqueue(reply);
    EXPECT_EQ(transportFaultOf(invoke(makeCall(_server.url()))), fault);
  }

  const ReservedPort closed;
  EXPECT_EQ(transportFaultOf(invoke(makeCall(concat("http://127.0.0.1:", closed.number())))),
            concat("Stream Error (1, ", ECONNREFUSED, ')'));
}

TEST_F(Invocation, EndsAReplyLargerThanAnyDocument) {
  // The first one sends no more than its start, which must be enough to end it.
  const std::string start = "<methodResponse><params><param><value><string>";
  const Reply announced =
      Reply(200, start, {{"Content-Type", "text/xml"}, {"Content-Length", concat(kLargestDocument + 1)}})
          .cutAfter(start.size());
  const Reply streamed = Reply::xml(200, replyWith("done") + std::string(kLargestDocument, ' ')).chunked(1 << 20);
  for (const Reply& reply : {announced, streamed}) {
    _server.enqueue(reply);
    EXPECT_EQ(transportFaultOf(invoke(makeCall(_server.url()))), "The reply is too large (-1, -65795)");
    _server.enqueue(reply);
    const auto call = makeCall(_server.url());
    schedule(call);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(transportFaultOf(_results.front()), "The reply is too large (-1, -65795)");
    _results.clear();
  }
}

TEST_F(Invocation, ReadsAServersFaultThatComesWithStatus500) {
  _server.enqueue(Reply::xml(500,
                             "<methodResponse><fault><value><struct><member><name>faultCode</name><value><i4>9</i4>"
                             "</value></member></struct></value></fault></methodResponse>"));
  EXPECT_EQ(invoke(makeCall(_server.url()))["/FaultCode"], Value(9));
}

TEST_F(Invocation, TimesOutOnlyWhenItHasATimeOut) {
  const Gate gate;
  _server.on({"POST", "/held"}, Reply::xml(200, replyWith("late")).heldBy(gate));
  const auto patient = makeCall(_server.url("/held"), {{QV_kWSMethodInvocationTimeoutValue, 0}});
  const auto hasty = makeCall(_server.url("/held"), {{QV_kWSMethodInvocationTimeoutValue, 1}});
  schedule(patient);
  schedule(hasty);
  ASSERT_TRUE(waitForResults(1));
  gate.open();
  ASSERT_TRUE(waitForResults(2));
  EXPECT_EQ(transportFaultOf(_results[0]), "Timed Out (-1, -65796)");
  EXPECT_EQ(_results[1]["/Result"], Value("late"));
}

TEST_F(Invocation, FollowsRedirectsAndLeavesCredentialsAtTheirOrigin) {
  _server.enqueue(Reply::redirect(302, "second"));
  _server.enqueue(Reply::redirect(307, concat("http://", kProxiedLoopback, ':', _server.port(), "/third")));
  const Dictionary headers{{"Authorization", "Bearer a"}, {"Cookie", "b=c"}, {"X-Plain", "d"}};
  EXPECT_EQ(invoke(makeCall(_server.url("/first"), {{QV_kWSHTTPExtraHeaders, headers}}))["/Result"], Value("done"));

  ASSERT_THAT(_server.requestLines(), ElementsAre("POST /first", "POST /second", "POST /third"));
  const std::vector<Request> requests = _server.requests();
  EXPECT_EQ(requests[1].header("Cookie"), "b=c");
  EXPECT_EQ(requests[2].header("Cookie"), std::nullopt);
  EXPECT_EQ(requests[2].header("Authorization"), std::nullopt);
  EXPECT_EQ(requests[2].header("X-Plain"), "d");
  EXPECT_EQ(requests[2].header("Host"), kProxiedLoopback);
  EXPECT_EQ(requests[2].body, requests[0].body);
}

TEST_F(Invocation, ReportsARedirectThatItDoesNotFollow) {
  _server.on({"POST", "/loop"}, Reply::redirect(302, "/loop"));
  _server.on({"POST", "/file"}, Reply::redirect(302, "file:///etc/passwd"));
  _server.on({"POST", "/away"}, Reply::redirect(302, "/"));
  for (const auto& call : {makeCall(_server.url("/loop")), makeCall(_server.url("/file")),
                           makeCall(_server.url("/away"), {{QV_kWSHTTPFollowsRedirects, false}})}) {
    EXPECT_THAT(transportFaultOf(invoke(call)), HasSubstr("HTTP/1.1 302"));
  }
}

TEST_F(Invocation, CarriesOutOneCallOnly) {
  const auto call = makeCall(_server.url());
  EXPECT_FALSE(QV_WSMethodResultIsFault(invoke(call)));
  EXPECT_TRUE(QV_WSMethodResultIsFault(invoke(call)));
  schedule(call);
  ASSERT_TRUE(waitForResults(1));
  EXPECT_TRUE(QV_WSMethodResultIsFault(_results[0]));
  EXPECT_EQ(_server.requests().size(), 1U);
}

TEST_F(Invocation, MayBeDroppedInItsCallback) {
  auto call = makeCall(_server.url(), {{QV_kWSMethodInvocationTimeoutValue, 1e30}});
  const std::weak_ptr watched = call;
  QV_WSMethodInvocationSetCallBack(call, [&](const QV_WSMethodInvocationRef& invocation, Dictionary result) {
    EXPECT_EQ(invocation, call);
    call.reset();
    _results.push_back(result);
  });
  QV_WSMethodInvocationScheduleWithRunLoop(call, _loop, kRunLoopCommonModes);
  ASSERT_TRUE(waitForResults(1));
  EXPECT_EQ(_results[0]["/Result"], Value("done"));
  EXPECT_TRUE(watched.expired());
}

TEST_F(Invocation, CallsNobodyBackOnceDroppedOrUnscheduled) {
  const Gate gate;
  _server.on({"POST", "/held"}, Reply::xml(200, replyWith("late")).heldBy(gate));
  auto dropped = makeCall(_server.url("/held"));
  const auto unscheduled = makeCall(_server.url("/held"));
  schedule(dropped);
  schedule(unscheduled);
  runAnotherCall();
  EXPECT_TRUE(QV_WSMethodResultIsFault(invoke(unscheduled)));

  dropped.reset();
  QV_WSMethodInvocationUnscheduleFromRunLoop(unscheduled, _loop, kRunLoopDefaultMode);
  gate.open();
  runAnotherCall();
  runAnotherCall();
  EXPECT_TRUE(_results.empty());
}

TEST_F(Invocation, KeepsSecretsOutOfTheDebugLog) {
  setenv("WSDebug", "", 1);
  setenv("WSDebugVerbose", "", 1);
  const CapturedLog log;
  const std::string answer =
      replyWith("<struct><member><name>password</name><value>secret'&lt;4</value></member></struct>");
  _server.enqueue(Reply::xml(200, answer).withHeader("Set-Cookie", "id=secret"));
  const Dictionary headers{
      {"Authorization", "Basic bWU6c2VjcmV0MQ=="}, {"Cookie", "id=secret"}, {"X-Password", "secret5"}};
  const Dictionary result = invoke(makeCall(
      _server.url(), {{QV_kWSHTTPExtraHeaders, headers}, {QV_kWSAuthInfo, Dictionary{{"password", "secret<2"}}}},
      {{"a", "secret1"}, {"b", "secret<2"}, {"c", Dictionary{{"newPassword", "secret3"}}}, {"d", "plain"}}));

  EXPECT_THAT(log.text(),
              AllOf(HasSubstr("Transaction Log:"), HasSubstr("<string>plain</string>"),
                    HasSubstr("perform state 0 (uninit)"), Not(HasSubstr("secret")), Not(HasSubstr("bWU6"))));
  for (const char* key : {"/WSDebugOutHeaders", "/WSDebugOutBody", "/WSDebugInHeaders", "/WSDebugInBody"}) {
    EXPECT_TRUE(result.contains(key)) << key;
  }
  EXPECT_EQ(description(makeCall("http://me:secret@host/a@b")), "WSMethodInvocation{1} [http://host/a@b] [(null)]");
}

TEST_F(Invocation, SendsTheSameRequestAfterBeingSerialized) {
  for (const char* protocol : {QV_kWSXMLRPCProtocol, QV_kWSSOAP1999Protocol, QV_kWSSOAP2001Protocol}) {
    const auto original = QV_WSMethodInvocationCreate(*URL::parse(_server.url("/a")), "m", protocol);
    QV_WSMethodInvocationSetParameters(original, Dictionary{{"a", 1}, {"b", "x"}}, ParameterOrder{"b", "a"});
    QV_WSMethodInvocationSetProperty(original, QV_kWSSOAPBodyEncodingStyle, QV_kWSSOAPStyleRPC);
    const auto restored =
        QV_QV_WSMethodInvocationCreateFromSerialization(*QV_WSMethodInvocationCopySerialization(original));

    invoke(original);
    const std::string sent = _server.lastRequest().body;
    _server.forgetRequests();
    invoke(restored);
    EXPECT_EQ(_server.lastRequest({"POST", "/a"}).body, sent);
  }
  EXPECT_THAT(_server.lastRequest().body, HasSubstr("<m:m "));
  EXPECT_FALSE(QV_QV_WSMethodInvocationCreateFromSerialization(Data("<plist><dict/></plist>")));
  EXPECT_FALSE(QV_WSMethodInvocationCreate(*URL::parse(_server.url()), "m", "xml-rpc"));
}

}  // namespace
}  // namespace orvane::test
