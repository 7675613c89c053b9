#include <gmock/gmock.h>

#include <latch>
#include <thread>

#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/webservices/ProtocolHandler.h>
#include <OrvaneKit/webservices/QVXMLRPCHelper.h>

#include "platform/Text.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/Repeated.h"
#include "tests/webservices/Faults.h"
#include "webservices/XMLRPCProtocolHandler.h"

namespace orvane::test {
namespace {

using ::testing::HasSubstr;

std::string document(std::string_view lines) {
  return replaceAll(concat("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", lines), "\n", "\r\n");
}

std::string response(std::string_view content) { return concat("<methodResponse>", content, "</methodResponse>"); }
std::string reply(std::string_view value) {
  return response(concat("<params><param><value>", value, "</value></param></params>"));
}
std::string member(std::string_view content) { return concat("<struct><member>", content, "</member></struct>"); }

Dictionary read(std::string text) { return *QVXMLRPCHelper::createReplyDictionaryFromResponse(Data(std::move(text))); }

class XMLRPC : public ::testing::Test {
 protected:
  const QV_WSProtocolHandlerRef _handler = QV_WSProtocolHandlerCreate(std::string("XML-RPC"));
};

TEST_F(XMLRPC, LaysARequestOut) {
  const Dictionary record{{"/WSRecordParamOrder", Array{"x<y", "/hidden", "data"}},
                          {"data", Data("abc")},
                          {"x<y", Array{true, 4294967296LL, 1.0 / 3, "a<b&'c", Date(1073012645.9), Null()}}};
  EXPECT_EQ(QVXMLRPCHelper::createXMLFrom({{"b", record}}, ParameterOrder{"a", "b"}, "m&n")->view(),
            document(R"(
  <methodCall>
    <methodName>m&amp;n</methodName>
    <params>
      <param>
          <value>
            <i4>0</i4> <!-- parameter has no (nil) value -->
          </value>
      </param>
      <param>
          <value>
            <struct>
              <member>
                <name>x&lt;y</name>
                  <value>
                    <array>
                      <data>
                        <value>
                          <boolean>1</boolean>
                        </value>
                        <value>
                          <i4>4294967296</i4>
                        </value>
                        <value>
                          <double>0.3333333333333333</double>
                        </value>
                        <value>
                          <string>a&lt;b&amp;&apos;c</string>
                        </value>
                        <value>
                          <dateTime.iso8601>20040102T03:04:05Z</dateTime.iso8601>
                        </value>
                        <value>
                          <!-- Unknown ZRType (1) for parameter - trying string coercion -->
                          <string>&lt;null&gt;</string>
                        </value>
                      </data>
                    </array>
                  </value>
              </member>
              <member>
                <name>data</name>
                  <value>
                    <base64>
)"
                     "\t\t\t\tYWJj"
                     R"(
                    </base64>
                  </value>
              </member>
            </struct>
          </value>
      </param>
    </params>
  </methodCall>
)"));
  EXPECT_EQ(QVXMLRPCHelper::createXMLFrom({}, std::nullopt, "m")->view(),
            document("\n  <methodCall>\n    <methodName>m</methodName>\n  </methodCall>\n"));
}

TEST_F(XMLRPC, LaysRepliesAndFaultsOut) {
  EXPECT_EQ(QV_WSProtocolHandlerCopyReplyDocument(_handler, {}, Data(std::string(40, 'a')))->view(),
            document("\n<methodResponse>\n  <params>\n    <param>\n      <value>\n        <base64>\n") + "\t\t\t" +
                repeated("YWFh", 13) + "\n\t\t\tYQ==\r\n        </base64>\r\n      </value>\r\n    </param>\r\n" +
                "  </params>\r\n</methodResponse>\r\n");
  EXPECT_EQ(QV_WSProtocolHandlerCopyReplyDocument(_handler, {}, {})->view(),
            document("\n<methodResponse>\n</methodResponse>\n"));
  EXPECT_EQ(QV_WSProtocolHandlerCopyFaultDocument(_handler, {}, {{"faultExtra", "unasked"}})->view(), document(R"(
<methodResponse>
  <fault>
    <value>
      <struct>
        <member>
          <name>faultCode</name>
            <value>
              <i4>-1</i4>
            </value>
        </member>
        <member>
          <name>faultString</name>
            <value>
              <string>Unknown Fault</string>
            </value>
        </member>
      </struct>
    </value>
  </fault>
</methodResponse>
)"));
}

TEST_F(XMLRPC, ServesItsOwnRequestsAndReadsItsOwnAnswers) {
  const Value value = Dictionary{{"a&b", Array{" \r\n\t", "é]]>", INT64_MIN, 0.1 + 0.2, false, Date(86400), Array()}},
                                 {"data", Data(std::string(100, '\xFF'))},
                                 {"empty", Dictionary()}};
  const auto request = QV_WSProtocolHandlerCopyRequestDocument(_handler, "m", {{"a", ""}, {"b", value}, {"c", 5}});
  Dictionary context = *QV_WSProtocolHandlerCopyRequestDictionary(_handler, *request);
  EXPECT_EQ(context, (Dictionary{{"/WSTextEncoding", static_cast<int>(Encoding::utf8)},
                                 {"/WSMethodName", "m"},
                                 {"/WSMethodParameters", Dictionary{{"anon0", value}, {"anon1", 5}}},
                                 {"/WSMethodParameterOrder", Array{"anon0", "anon1"}}}));

  for (const Encoding encoding : {Encoding::utf8, Encoding::isoLatin1, Encoding::windows1252, Encoding::utf16}) {
    context.set(kWSTextEncoding, static_cast<int>(encoding));
    const Data answer = *QV_WSProtocolHandlerCopyReplyDocument(_handler, context, value);
    EXPECT_EQ(QV_WSProtocolHandlerCopyReplyDictionary(_handler, "m", answer), (Dictionary{{"/Result", value}}));
  }

  const Dictionary fault{{"/QV_kWSResultIsFault", true}, {"/FaultCode", 4}, {"/FaultString", "<x>"}};
  const Data faultDocument = *QV_WSProtocolHandlerCopyFaultDocument(_handler, {}, fault);
  EXPECT_EQ(QVXMLRPCHelper::createReplyDictionaryFromResponse(faultDocument), fault);
  EXPECT_TRUE(QVXMLRPCHelper::createDictionaryFromResponse(faultDocument).empty());
  EXPECT_EQ(QVXMLRPCHelper::errorFromReplyDictionary(fault)->code, 4);
  EXPECT_FALSE(QVXMLRPCHelper::errorFromReplyDictionary(read(reply("1"))));
}

TEST_F(XMLRPC, WritesNoDocumentThatWouldReadAsAnother) {
  Value deep = 1;
  for (int level = 0; level < 300; ++level) deep = Array{deep};
  for (const Value& value : {Value("a\1"), Value(std::string("a\0b", 3)), Value("\xFF"), Value("\uFFFF"), deep}) {
    EXPECT_FALSE(QVXMLRPCHelper::createXMLFrom({{"a", value}}, std::nullopt, "m"));
  }
  EXPECT_FALSE(QV_WSProtocolHandlerCopyReplyDocument(_handler, {{kWSTextEncoding, int(Encoding::ascii)}}, "é"));
}

TEST_F(XMLRPC, ReadsValues) {
  const std::pair<std::string, Value> cases[] = {
      {"42", "42"},
      {" ", " "},
      {"", {}},
      {"<string/>", {}},
      {" <!--c--> <STRING>a<!--c--><![CDATA[<]]>&#98;</STRING> ", "a<b"},
      {"<i4>042</i4>", 34},
      {"<int> 0x10 pears</int>", 16},
      {"<i4>99999999999999999999</i4>", INT64_MAX},
      {"<boolean>YES</boolean>", true},
      {"<boolean> 1</boolean>", false},
      {"<double>x</double>", 0.0},
      {"<array><data><value/><value><i4>1</i4></value></data></array>", Array{"", 1}},
      {member("<value/><name>x</name>"), Dictionary{{"x", Null()}}},
      {member("<name>x</name>"), Dictionary()},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(read(reply(text)), (Dictionary{{"/Result", value}})) << text;

  EXPECT_EQ(read(response("<fault><value>" + member("<name>faultCode</name><value>12</value>") + "</value></fault>")),
            (Dictionary{{"/QV_kWSResultIsFault", true}, {"/FaultCode", -1}}));
}

TEST_F(XMLRPC, TurnsMalformedRepliesIntoFaults) {
  const CapturedLog log;
  const std::pair<std::string, std::string> cases[] = {
      {"", "no element found"},
      {"<html/>", "Can't find a 'methodResponse' element"},
      {response(" "), "Can't find any child of the 'methodResponse' element"},
      {response("params"), "Child of the 'methodResponse' must be <fault> or <params>"},
      {response("<fault/>"), "<fault> must contain a <value>"},
      {response("<fault><value>x</value></fault>"), "Can't parse <fault>."},
      {response("<params/>"), "<params> must contain a single <param> entry"},
      {response("<params><param/></params>"), "<param> must contain a single <value> entry"},
      {reply("<nil/>"), "Don't know how to deserialize nil"},
      {reply("<i4><b>1</b></i4>"), "No value for i4"},
      {reply("<array/>"), "<array> should only containa single <data> element"},
      {reply("<array><data><i4>1</i4></data></array>"), "non-value element found in <data> part of <array>"},
      {reply(member("")), "empty <member> element"},
      {reply(member("<name>a</name><name>b</name>")), "too many <name> elements for a <member>"},
      {reply(member("<value/><value/>")), "too many <value> elements for a <member>"},
      {reply(member("<name>a</name><b/>")), "unknown element in <member>"},
      {reply(member("<name/><value/>")), "missing <name> element for <member>"},
      {reply(repeated("<array><data><value>", 100'000)), "elements are nested too deeply"},
  };
  for (const auto& [text, message] : cases) {
    const Dictionary result = read(text);
    EXPECT_THAT(transportFaultOf(result), AllOf(testing::StartsWith(message), testing::EndsWith("(-1, -65795)")));
    EXPECT_FALSE(result.contains("/Result")) << message;
  }
}

TEST_F(XMLRPC, TellsWhatIsWrongWithARequest) {
  const std::pair<const char*, const char*> cases[] = {
      {"<methodCall/>", "<methodName> missing for request"},
      {"<methodCall><methodName/></methodCall>", "Can't parse string"},
      {"<methodCall><params><param><value><x/></value></param></params></methodCall>",
       "Don't know how to deserialize x"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(QV_XMLRPCProtocolHandler().parsePostData(Data(text), Encoding::utf8, &error));
    EXPECT_EQ(error, message);
  }
  const Dictionary other = *QV_WSProtocolHandlerCopyRequestDictionary(_handler, Data("<other/>"));
  EXPECT_EQ(other.at(kWSXMLRPCTopLevelExtensions).asArray().at(0).asObject<XMLNode>()->string(), "other");
}

TEST_F(XMLRPC, WritesAnOverridesMarkupAsItStands) {
  QV_WSProtocolHandlerSetProperty(_handler, "tag", "i8");
  QV_WSProtocolHandlerSetSerializationOverride(_handler, ZRTypeID::number, [](const auto& handler, const Value& value) {
    return concat('<', QV_WSProtocolHandlerCopyProperty(handler, "tag").asString(), '>', value.asInteger(), "</i8>");
  });
  EXPECT_THAT(std::string(QV_WSProtocolHandlerCopyReplyDocument(_handler, {}, 7)->view()),
              HasSubstr(" <i8>7</i8>\r\n"));
  EXPECT_EQ(description(_handler), "QV_OpaqueQV_WSProtocolHandlerRef{1}");
}

TEST(XMLRPCHelper, DumpsAReplyWithoutItsValues) {
  QV_gWSDebugVerbose = 1;
  const CapturedLog log;
  EXPECT_EQ(read(reply("secret"))["/Result"], Value("secret"));
  read(reply(member("<name>key</name><value><string a='secret'><![CDATA[secret]]><!--secret--></string></value>")));
  EXPECT_THAT(log.text(), AllOf(HasSubstr("parseReply: reply tree\n"), HasSubstr("name 'string'"),
                                HasSubstr("name 'key'"), Not(HasSubstr("secret"))));
}

TEST(XMLRPCHelper, ServesManyThreadsFromItsFirstCall) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<std::jthread> threads;
  for (int number = 0; number < kThreads; ++number) {
    threads.emplace_back([&start, number] {
      const Data answer(reply(member(concat("<name>n</name><value><i4>", number, "</i4></value>"))));
      start.arrive_and_wait();
      EXPECT_TRUE(QVXMLRPCHelper::createXMLFrom({{"a", Date()}}, std::nullopt, "m"));
      EXPECT_EQ(QVXMLRPCHelper::createDictionaryFromResponse(answer), (Dictionary{{"n", number}}));
    });
  }
}

}  // namespace
}  // namespace orvane::test
