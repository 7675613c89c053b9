#include <gmock/gmock.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/Preferences.h"
#include "tests/harness/XMLRPCFixtures.h"

namespace orvane::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kPin[] = "pin-4711";
constexpr char kGeneralFailure[] = "QVGeneralErrorDomain 100";

const Dictionary kInfo{{"title", "Tea & <cake>"}};
const Dictionary kWireRecord{{"pin", kPin}, {"email", "a@post.example"}};
const Dictionary kRecord{{kQVMobilePublishPin, kPin}, {kQVMobilePublishAddress, "a@post.example"}};

struct Call {
  std::function<QVTransactionRef()> make;
  std::string url;
  Array sent;
  Value answer;  // One that means success.
  Value result;
  bool tellsFaultCode = true;
  HeaderList headers{{"Content-Type", "text/xml"}};
  bool needsReply = true;  // A success status with an empty body will not do.
};

class XMLRPCServices : public ::testing::Test {
 protected:
  XMLRPCServices() {
    writePreferences({{kQVLoggingLevel, kQVDebugLogging}});
    server.actAsProxy();
    account = QVAccount::accountWithName("alice", kPassword, "TEST");
    disk = QVVelloxSession::velloxSessionWithCredentials(account, "bob");
    disk->setIsSynchronous(true);
  }

  std::vector<Call> pinCalls() const {
    const std::string url = concat("https://", mainWebHost(), "/Gantrel/MobileServices.xka/xmlrpc");
    const auto sent = [](const char* method, Array rest) {
      rest.insert(rest.begin(), {concat("moblogging.", method), "alice", kPassword});
      return rest;
    };
    return {
        {[this] { return disk->createPinForResourceAtPath("Web/a b/", kInfo); }, url,
         sent("createNewPIN", {"/bob/Web/a b", kInfo}), kWireRecord, kRecord},
        {[this] { return disk->createPinForResourceAtPath("", Dictionary()); }, url,
         sent("createNewPIN", {"/bob", Dictionary()}), kWireRecord, kRecord},
        {[this] { return disk->reassignPin(kPin, "/b/", kInfo); },
         url,
         sent("migratePIN", {kPin, "/bob/b", kInfo}),
         true,
         {},
         false},
        {[this] { return disk->activatePin(kPin); }, url, sent("activatePIN", {kPin}), 1, {}, false},
        {[this] { return disk->deactivatePin(kPin); }, url, sent("deactivatePIN", {kPin}), "1", {}, false},
        {.make = [this] { return disk->deletePin(kPin); },
         .url = url,
         .sent = sent("deletePIN", {kPin}),
         .answer = "",
         .needsReply = false},
        {[this] { return disk->resetPin(kPin); }, url, sent("resetExistingPIN", {kPin}), kWireRecord, kRecord},
        {[this] { return disk->isActivePin(kPin); }, url, sent("isActivePIN", {kPin}), false, 0},
        {[this] {
           return disk->pinsForResourcesAtPaths({"z/", "/a", "/b", "/c"});
         },
         url, sent("lookupExistingPINs", {Array{"/bob/z", "/bob/a", "/bob/b", "/bob/c"}}),
         Dictionary{{"~/bob/z", kWireRecord},
                    {"~/bob/a", Dictionary{{"pin", kPin}}},
                    {"~/bob/b", Array{1}},
                    {"~/bob/never", kWireRecord}},
         Dictionary{{"z/", kRecord}, {"/a", Null()}, {"/b", Null()}}},
    };
  }

  std::vector<Call> allCalls() const {
    const std::string host = concat("http://", publishingHost());
    std::vector<Call> calls = pinCalls();
    calls.insert(calls.end(),
                 {{[this] { return disk->_domainInfo(); },
                   host + "/_domainHosting",
                   {"lookupDomainsForOwner", Dictionary{{"owner", "alice"}}},
                   Dictionary{{kQVXMLRPCErrorCode, 0}, {kQVXMLRPCResult, Array{"a.example"}}},
                   Array{"a.example"},
                   true,
                   {}},
                  {[this] { return disk->_accountDetails(); },
                   concat("https://", mainWebHost(), "/Gantrel/WSComments.xka/xmlrpc"),
                   {"comments.userDetails", "alice", kPassword, Dictionary()},
                   kInfo,
                   kInfo},
                  {[this] { return disk->_sendReportingInfo(kInfo); },
                   concat("https://", reportingHost(), "/tallyer"),
                   {"tallyer", kInfo},
                   1,
                   {},
                   false},
                  {[this] { return disk->setProcessingInstructions(kInfo, "/a b"); },
                   host + "/bob/a%20b",
                   {"SETPROCESS", kInfo},
                   "success",
                   {},
                   false,
                   {{"Content-Type", "text/xml"}, {"X-Webdav-Method", "SETPROCESS"}, {"Content-Encoding", "gzip"}}},
                  {[this] { return disk->_setRedirectInfo({}); },
                   host + "/alice/",
                   {"SETREDIRECT", Dictionary{{"redirects", Array()}}},
                   1,
                   {},
                   false,
                   {{"Content-Type", "text/xml"}, {"X-Webdav-Method", "SETREDIRECT"}}}});
    return calls;
  }

  QVTransactionRef answered(Reply reply, const std::function<QVTransactionRef()>& call, bool isSynchronous = true) {
    server.enqueue({"POST"}, std::move(reply));
    return finishedIn(isSynchronous, *disk, call);
  }

  Value lastParameter() const { return callIn(server.lastRequest()).back(); }

  CapturedLog log;
  ScriptedServer server;
  std::shared_ptr<QVAccount> account;
  std::shared_ptr<QVVelloxSession> disk;
};

TEST_F(XMLRPCServices, EachCallGoesOutAtOnceInEitherModeAndLogsNoSecret) {
  disk->_setIsAutoDispatchEnabled(false);
  for (const bool isSynchronous : {true, false}) {
    for (const Call& call : allCalls()) {
      SCOPED_TRACE(call.sent[0].description());
      const QVTransactionRef transaction = answered(resultReply(call.answer), call.make, isSynchronous);
      EXPECT_EQ(failureOf(*transaction), "");
      EXPECT_EQ(transaction->result(), call.result);

      const Request request = server.lastRequest();
      EXPECT_EQ(request.url(), call.url);
      EXPECT_EQ(callIn(request), call.sent);
      for (const char* name : {"Content-Type", "Content-Encoding", "X-Webdav-Method"}) {
        EXPECT_EQ(request.header(name), findHeader(call.headers, name)) << name;
      }
    }
  }
  EXPECT_THAT(server.requests({"HEAD"}), IsEmpty());
  EXPECT_THAT(log.text(), AllOf(HasSubstr("lookupDomainsForOwner"), Not(HasSubstr("sesame")), Not(HasSubstr(kPin))));
}

TEST_F(XMLRPCServices, NoCallTakesAFaultOrABrokenReplyForASuccess) {
  for (const Call& call : allCalls()) {
    const auto asFault = [&](int code) {
      return call.tellsFaultCode ? concat("DAVXMLRPCDomain ", code) : kGeneralFailure;
    };
    const std::pair<Reply, std::string> cases[] = {
        {faultReply(502), asFault(502)},         {faultReply(0), asFault(0)},
        {Reply(200, "<html>"), asFault(-65794)}, {Reply(200), call.needsReply ? kGeneralFailure : ""},
        {Reply(304), "DAVErrorDomain 20"},       {Reply(404, "gone"), "DAVErrorDomain 10"},
    };
    bool isSynchronous = true;
    for (const auto& [reply, failure] : cases) {
      const QVTransactionRef transaction = answered(reply, call.make, isSynchronous = !isSynchronous);
      EXPECT_EQ(failureOf(*transaction), failure) << call.sent[0];
      EXPECT_EQ(transaction->result(), Value()) << call.sent[0];
    }
  }
}

TEST_F(XMLRPCServices, JudgesResultsOfEveryKind) {
  const auto domains = [&] { return disk->_domainInfo(); };
  const auto create = [&] { return disk->createPinForResourceAtPath("/a", kInfo); };
  const auto reset = [&] { return disk->resetPin(kPin); };
  const auto activate = [&] { return disk->activatePin(kPin); };
  const auto isActive = [&] { return disk->isActivePin(kPin); };
  const auto lookUp = [&] { return disk->pinsForResourcesAtPaths({"/a"}); };
  const auto redirect = [&] { return disk->_setRedirectInfo({}); };
  const auto code = [](Value value) { return resultReply(Dictionary{{kQVXMLRPCErrorCode, std::move(value)}}); };
  const auto valued = [](std::string_view markup) {
    return Reply::xml(
        200, concat("<methodResponse><params><param><value>", markup, "</value></param></params></methodResponse>"));
  };
  const Reply nothing = valued("");
  const Dictionary numberedRecord{{"pin", 4711}, {"email", "a@post.example"}};
  const Dictionary numberedPin{{kQVMobilePublishPin, "4711"}, {kQVMobilePublishAddress, "a@post.example"}};
  const struct {
    std::function<QVTransactionRef()> call;
    Reply reply;
    std::string failure;
    Value result;
  } cases[] = {
      {domains, code(0), ""},
      {domains, code(7), "DAVXMLRPCDomain 7"},
      {domains, code("7"), "DAVXMLRPCDomain 7"},
      {domains, code("4294967296"), "DAVXMLRPCDomain 2147483647"},
      {domains, resultReply(false), kGeneralFailure},
      {domains, nothing, kGeneralFailure},
      {reset, resultReply(Dictionary{{"pin", kPin}}), kGeneralFailure},
      {reset, resultReply(Dictionary{{"pin", Array{1}}, {"email", 2}}), kGeneralFailure},
      {reset, resultReply(Array{kWireRecord}), kGeneralFailure},
      {create, resultReply(numberedRecord), "", numberedPin},
      {create, resultReply(Dictionary{{"pin", 47.11}, {"email", "a@post.example"}}), kGeneralFailure},
      {activate, resultReply(false), kGeneralFailure},
      {activate, resultReply("success"), kGeneralFailure},
      {activate, resultReply(kInfo), kGeneralFailure},
      {isActive, resultReply(true), "", 1},
      {isActive, resultReply(1), "", 1},
      {isActive, resultReply(0), "", 0},
      {isActive, resultReply("1"), kGeneralFailure},
      {isActive, resultReply(2), kGeneralFailure},
      {isActive, resultReply(1.0), kGeneralFailure},
      {isActive, resultReply(Data("\x01")), kGeneralFailure},
      {isActive, valued("<int>99999999999999999999</int>"), kGeneralFailure},
      {isActive, nothing, kGeneralFailure},
      {lookUp, resultReply(Dictionary{{"~/bob/a", numberedRecord}}), "", Dictionary{{"/a", numberedPin}}},
      {lookUp, resultReply(Dictionary()), "", Dictionary()},
      {lookUp, resultReply(Array{kWireRecord}), kGeneralFailure},
      {lookUp, resultReply("no PINs"), kGeneralFailure},
      {lookUp, nothing, kGeneralFailure},
      {redirect, resultReply("success"), ""},
      {redirect, resultReply("failure"), kGeneralFailure},
      {redirect, resultReply(0), kGeneralFailure},
      {[&] { return disk->_accountDetails(); }, nothing, kGeneralFailure},
  };
  for (const bool isSynchronous : {true, false}) {
    for (const auto& row : cases) {
      SCOPED_TRACE(&row - cases);
      const QVTransactionRef transaction = answered(row.reply, row.call, isSynchronous);
      EXPECT_EQ(failureOf(*transaction), row.failure);
      EXPECT_EQ(transaction->result(), row.result);
    }
  }
}

TEST_F(XMLRPCServices, ACallThatCannotBeWrittenSendsNothing) {
  EXPECT_FALSE(disk->createPinForResourceAtPath("/a", std::nullopt));
  EXPECT_FALSE(disk->reassignPin(kPin, "/a", std::nullopt));
  EXPECT_FALSE(disk->reassignPin("", "/a", kInfo));
  EXPECT_FALSE(disk->deletePin(""));
  EXPECT_FALSE(disk->activatePin("\x01"));
  EXPECT_FALSE(disk->pinsForResourcesAtPaths({}));
  EXPECT_FALSE(disk->_sendReportingInfo({}));
  EXPECT_FALSE(disk->setProcessingInstructions({{"note", "\xff"}}, "/a"));
  EXPECT_FALSE(disk->createPinForResourceAtPath("/a", Dictionary{{"albums", Array{Dictionary{{"/trip", 1}}}}}));
  EXPECT_THAT(log.text(), HasSubstr("'/trip'"));

  disk->_setDoNormalizePaths(false);
  EXPECT_FALSE(disk->createPinForResourceAtPath("", kInfo));

  account->_setPassword(std::nullopt);
  for (const Call& call : pinCalls()) EXPECT_FALSE(call.make()) << call.sent[0];
  EXPECT_FALSE(disk->_accountDetails());
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(XMLRPCServices, TheConfigurationNamesTheEndpoints) {
  const Dictionary configuration{{"mobilePublishConfigURL", "https://pins.example/a%20b"},
                                 {"commentsURL", "http://talk.example/rpc"},
                                 {"reportingURL", "/no/host"}};
  server.on({"GET"}, Reply(200, writeXMLPropertyList(configuration).value()));

  disk->deletePin(kPin);
  EXPECT_EQ(server.lastRequest().url(), "https://pins.example/a%20b");
  disk->_accountDetails();
  EXPECT_EQ(server.lastRequest().url(), "https://talk.example/rpc");
  EXPECT_FALSE(disk->_sendReportingInfo(1));
}

TEST_F(XMLRPCServices, InstructionsAreSentInTheServicesWords) {
  const std::string root = concat("http://", publishingHost());
  const Array given{
      Dictionary{{kQVInstructionType, kQVMoveInstruction}, {kQVSourcePath, "a b"}, {kQVDestinationPath, "/c&d"}},
      Dictionary{{kQVInstructionType, kQVDeleteInstruction}, {kQVResourcePath, "/e"}, {"depth", 2}},
      Dictionary{{kQVInstructionType, kQVCopyInstruction}, {kQVDestinationPath, "/won"}, {kQVResourcePath, "/lost"}},
      Dictionary{{kQVInstructionType, "rotate"}, {kQVResourcePath, "/lost"}, {kQVDestinationPath, "/won"}},
      Dictionary{{kQVSourcePath, 5}},
      Dictionary(),
      "no instruction",
  };
  const Array sent{
      Dictionary{{"action", "macro.MOVE"}, {"sourcehref", root + "/bob/a%20b"}, {"targethref", root + "/bob/c%26d"}},
      Dictionary{{"action", "macro.DELETE"}, {"targethref", root + "/bob/e"}, {"depth", 2}},
      Dictionary{{"action", "macro.COPY"}, {"targethref", root + "/bob/won"}},
      Dictionary{{"action", "rotate"}, {"targethref", root + "/bob/won"}},
  };
  disk->setProcessingInstructions({{kQVPreprocessingInstructions, Array()}, {kQVPostprocessingInstructions, given}},
                                  "/a");
  EXPECT_THAT(server.lastRequest().body, StartsWith("\x1f\x8b"));
  EXPECT_EQ(lastParameter(), (Dictionary{{kQVPreprocessingInstructions, Array()}, {"postprocess", sent}}));

  disk->_setDoNormalizePaths(false);
  disk->setProcessingInstructions({{kQVPreprocessingInstructions, Array{Dictionary{{kQVSourcePath, "@other.example"}}}},
                                   {kQVPostprocessingInstructions, "no list"}},
                                  "/a");
  EXPECT_EQ(lastParameter(), (Dictionary{{"preprocess", Array{Dictionary{{"sourcehref", root + "/@other.example"}}}},
                                         {kQVPostprocessingInstructions, "no list"}}));
}

TEST_F(XMLRPCServices, OnlyCompleteRedirectsAreSent) {
  disk->_setRedirectInfo({Dictionary{{kQVSourcePath, "/old one"}, {kQVDestinationPath, "new"}},
                          Dictionary{{kQVSourcePath, "/a"}}, Dictionary{{kQVSourcePath, 1}, {kQVDestinationPath, "/b"}},
                          "no redirect"});
  EXPECT_EQ(lastParameter()["redirects"], (Array{Dictionary{{"source", "/bob/old%20one"}, {"target", "/bob/new"}}}));
}

}  // namespace
}  // namespace orvane::test
