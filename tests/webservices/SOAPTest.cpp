#include <gmock/gmock.h>

#include <limits>

#include <OrvaneKit/platform/ServiceHosts.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/Repeated.h"
#include "webservices/Namespaces.h"
#include "webservices/SOAPProtocolHandler.h"

namespace orvane::test {
namespace {

using testing::HasSubstr;
using testing::Not;

const Date kMoment = *Date::fromISOText("2004-01-02T03:04:05Z");

constexpr char kOpening1999[] = R"(<?xml version="1.0" encoding="UTF-8"?>
  <SOAP-ENV:Envelope
    xmlns:xsd="http://www.w3.org/1999/XMLSchema"
    xmlns:xsi="http://www.w3.org/1999/XMLSchema-instance"
    SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"
    xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"
    xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/">)";

constexpr char kOpening2001[] = R"(<?xml version="1.0" encoding="UTF-8"?>
  <SOAP-ENV:Envelope
    xmlns:xsd="http://www.w3.org/2001/XMLSchema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"
    SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"
    xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">)";

std::string document(std::string_view opening, std::string_view rest) {
  return replaceAll(concat(opening, rest), "\n", "\r\n");
}

std::string textOf(const std::optional<Data>& data) { return std::string(data ? data->view() : "no document"); }

std::string body(std::string_view entries) { return concat("<SOAP-ENV:Body>", entries, "</SOAP-ENV:Body>"); }
std::string envelope(std::string_view content) { return concat(kOpening2001, content, "</SOAP-ENV:Envelope>"); }

std::string reply(std::string_view parts, std::string_view anchors = {}) {
  return envelope(body(concat("<n:fResponse xmlns:n='urn:other'>", parts, "</n:fResponse>", anchors)));
}

/// The message of a fault for an unreadable reply.
std::string complaintIn(const Dictionary& result) {
  EXPECT_TRUE(QV_WSMethodResultIsFault(result));
  EXPECT_EQ(result[QV_kWSFaultCode], Value(-65794));
  EXPECT_EQ(result[QV_kWSFaultExtra]["domain"], Value(-1));
  EXPECT_EQ(result[QV_kWSFaultExtra]["error"], Value(-65795));
  return result[QV_kWSFaultExtra]["msg"].description();
}

class SOAP : public testing::Test {
 protected:
  std::string request(const Dictionary& parameters) const {
    return textOf(handler.createRequest("f", parameters, parameters.keys()));
  }
  Dictionary read(const std::string& text) const {
    return handler.parseReplyData("f", Data(text), Encoding::utf8, nullptr);
  }

  QV_SOAPProtocolHandler handler{QV_kWSSOAP2001Protocol};
  QV_SOAPProtocolHandler older{QV_kWSSOAP1999Protocol};
};

TEST_F(SOAP, WritesEveryKindOfValue) {
  handler.setProperty(QV_kWSSOAPMethodNamespaceURI, "urn:a&b");
  handler.setProperty(QV_kWSSOAPMessageHeaders, Array{"<one/>", "<two>&amp;</two>"});
  const Dictionary person{{"age", 7},
                          {"name", "Ann"},
                          {QV_kWSRecordType, "Per\"son"},
                          {QV_kWSRecordNamespaceURI, "urn:<p>"},
                          {QV_kWSRecordParameterOrder, Array{"name", "/skipped", "", "absent", "age"}}};
  const Dictionary parameters{{"null", Null()},       {"yes", true},
                              {"int", -2147483648LL}, {"long", 2147483648LL},
                              {"third", 1.0 / 3},     {"low", -std::numeric_limits<double>::infinity()},
                              {"text", "<a & 'b'>"},  {"date", kMoment},
                              {"data", Data("abc")},  {"list", Array{false, Dictionary{{"k", 1}}}},
                              {"person", person},     {"url", *URL::parse("http://h/?a&b")}};
  EXPECT_EQ(request(parameters), document(kOpening2001, R"(
      <SOAP-ENV:Header>
        <one/>
        <two>&amp;</two>
      </SOAP-ENV:Header>
      <SOAP-ENV:Body>
        <f xmlns="urn:a&amp;b">
          <null xsi:type="nil"/>
          <yes xsi:type="xsd:boolean">true</yes>
          <int xsi:type="xsd:int">-2147483648</int>
          <long xsi:type="xsd:long">2147483648</long>
          <third xsi:type="xsd:double">0.3333333333333333</third>
          <low xsi:type="xsd:double">-INF</low>
          <text xsi:type="xsd:string">&lt;a &amp; &apos;b&apos;&gt;</text>
          <date xsi:type="xsd:dateTime">2004-01-02T03:04:05Z</date>
          <data xsi:type="xsd:base64Binary">)"
                                                        "\t\t"
                                                        R"(YWJj</data>
          <list SOAP-ENC:arrayType="xsd:anyType[2]" xsi:type="SOAP-ENC:Array">
            <item_0 xsi:type="xsd:boolean">false</item_0>
            <item_1 xsi:type="SOAP-ENC:Dictionary">
              <k xsi:type="xsd:int">1</k>
            </item_1>
          </list>
          <person xsi:type="Per&quot;son" xmlns="urn:&lt;p&gt;">
            <name xsi:type="xsd:string">Ann</name>
            <absent xsi:type="nil"/>
            <age xsi:type="xsd:int">7</age>
          </person>
          <url>http://h/?a&amp;b</url> <!-- UNKNOWN PARAMETER TYPE 7 -->
        </f>
      </SOAP-ENV:Body>
    </SOAP-ENV:Envelope>
)"));
  EXPECT_THAT(request({{"a", Array{Value()}}}), HasSubstr("  <!-- Missing value at index 0 -->\n\r\n"));
}

TEST_F(SOAP, WritesTheOlderFlavour) {
  older.setProperty(QV_kWSSOAPMessageHeaders, 5);
  EXPECT_EQ(textOf(older.createRequest("f", {{"a", Array{kMoment, Data()}}}, ParameterOrder{"a"})),
            document(kOpening1999, concat(R"(
      <SOAP-ENV:Body>
        <m:f xmlns:m=")",
                                          QVAnonymousNamespaceURI, R"(">
          <a SOAP-ENC:arrayType="xsd:ur-type[2]" xsi:type="SOAP-ENC:Array">
            <item_0 xsi:type="xsd:timeInstant">2004-01-02T03:04:05Z</item_0>
            <item_1 xsi:type="xsd:base64"></item_1>
          </a>
        </m:f>
      </SOAP-ENV:Body>
    </SOAP-ENV:Envelope>
)")));
}

TEST_F(SOAP, WritesRepliesAndFaults) {
  const Dictionary context{{kWSMethodName, "f"}, {QV_kWSSOAPMethodNamespaceURI, "urn:\"n"}};
  EXPECT_EQ(textOf(older.createReply(context, 1)), document(kOpening1999, R"(
      <SOAP-ENV:Body>
        <m:fResponse xmlns:m="urn:&quot;n">
          <Result xsi:type="xsd:int">1</Result>
        </m:fResponse>
      </SOAP-ENV:Body>
  </SOAP-ENV:Envelope>
)"));
  EXPECT_EQ(textOf(handler.createFault({}, {{QV_kWSFaultString, "a < b"}})), document(kOpening2001, R"(
      <SOAP-ENV:Body>
        <SOAP-ENV:Fault>
          <faultcode>SOAP-ENV:Client</faultcode>
          <faultstring>a &lt; b</faultstring>
        </SOAP-ENV:Fault>
      </SOAP-ENV:Body>
  </SOAP-ENV:Envelope>
)"));
  EXPECT_THAT(textOf(handler.createFault({}, {})), HasSubstr(">Unknown Fault<"));

  const Dictionary latin{{kWSMethodName, "f"}, {kWSTextEncoding, static_cast<int>(Encoding::isoLatin1)}};
  EXPECT_THAT(textOf(handler.createReply(latin, "é")), AllOf(HasSubstr("<fResponse>"), HasSubstr(">\xE9<")));
}

TEST_F(SOAP, FollowsTheStyleTheOrderAndOverrides) {
  handler.setProperty(QV_kWSSOAPBodyEncodingStyle, std::string("rpc"));
  handler.setProperty(QV_kWSSOAPMessageHeaders, "<only/>");
  handler.addSerializationOverride(ZRTypeID::date, [](const Value&) { return "<%@><now/></%@>"; });
  EXPECT_THAT(request({{"when", kMoment}}),
              AllOf(HasSubstr("<m:f xmlns:m="), HasSubstr("  <only/>\r\n"), HasSubstr("  <when><now/></when>\r\n")));
  EXPECT_THAT(textOf(handler.createRequest("f", {{"unordered", 1}}, std::nullopt)), Not(HasSubstr("unordered")));
}

TEST_F(SOAP, MakesNoDocumentOfWhatCannotBeWritten) {
  for (const std::string name : {"a b", "a><b", "1a", "a:", "a:b:c", "a×b", "\xFF"}) {
    EXPECT_FALSE(handler.createRequest(name, {}, std::nullopt)) << name;
    EXPECT_FALSE(handler.createRequest("f", {}, ParameterOrder{name})) << name;
    EXPECT_FALSE(handler.createReply({{kWSMethodName, "f"}}, Dictionary{{name, 1}})) << name;
  }
  EXPECT_TRUE(handler.createRequest("größe", {}, ParameterOrder{"p:a-1.b"}));
  EXPECT_FALSE(handler.createReply({}, 1));
  EXPECT_FALSE(QV_SOAPProtocolHandler("SOAP").createFault({}, {}));

  Value deep = 1;
  for (int level = 0; level < 600; ++level) deep = Array{deep};
  EXPECT_EQ(request({{"a", deep}}), "no document");
}

TEST_F(SOAP, ReadsWhatItWrites) {
  const Dictionary values{{"null", Null()},
                          {"no", false},
                          {"long", std::numeric_limits<std::int64_t>::min()},
                          {"reals", Array{0.1, 1e300, std::numeric_limits<double>::infinity()}},
                          {"texts", Array{" <é>\r\n& ", " "}},
                          {"date", kMoment},
                          {"data", Data(repeated("\xFF\x01", 100))},
                          {"nested", Array{Array(), Dictionary(), Dictionary{{"k", Array{1}}}}}};
  for (QV_SOAPProtocolHandler* each : {&handler, &older}) {
    each->setProperty(QV_kWSSOAPMethodNamespaceURI, "urn:n");
    each->setProperty(QV_kWSSOAPMessageHeaders, "<token/>");
    const Dictionary context =
        each->parsePostData(each->createRequest("f", values, values.keys()).value(), Encoding::utf8, nullptr).value();
    EXPECT_EQ(context[kWSMethodName], Value("f"));
    EXPECT_EQ(context[QV_kWSSOAPMethodNamespaceURI], Value("urn:n"));
    EXPECT_EQ(context[kWSMethodParameters], Value(values));
    EXPECT_EQ(context[kWSMethodParameterOrder], Value(values.keys()));
    EXPECT_EQ(context[QV_kWSSOAPMessageHeaders].asObject<XMLNode>()->string(), "SOAP-ENV:Header");
    EXPECT_EQ(read(textOf(each->createReply(context, values)))["Result"], Value(values));
  }
}

TEST_F(SOAP, ReadsValues) {
  const std::string anchors =
      "<r id='SEVEN' xmlns:s='http://www.w3.org/1999/XMLSchema' xsi:type='s:int'>7</r>"
      "<r id='onward' href='#seven'/><r id='blank' xsi:type='xsd:string'/><r id='bare' xsi:type='Thing'/>";
  const std::pair<std::string, Value> cases[] = {
      {"<v/>", Null()},
      {"<v xsi:type='xsd:string'></v>", Null()},
      {"<v SOAP-ENC:arrayType='xsd:int[999999999999]'/>", Array()},
      {"<v SOAP-ENC:arrayType='xsd:int[9]' xsi:type='List'> <i>a</i> <!-- b --> </v>", Array{"a"}},
      {"<v>a<![CDATA[<b>]]>&amp;</v>", "a<b>&"},
      {"<v xsi:type='xsd:BOOLEAN'> False </v>", false},
      {"<v xsi:type='xsd:BOOLEAN'>yes</v>", true},
      {"<v xsi:type='xsd:int'>0x10</v>", 16},
      {"<v xsi:type='xsd:FLOAT'>\n 1.5</v>", 1.5},
      {"<v xsi:type='xsd:dateTime'> 2004-01-02T05:04:05+02:00 </v>", kMoment},
      {"<v xsi:type='SOAP-ENC:BASE64'>YWJj</v>", Data("abc")},
      {"<v xsi:type='xsd:anyURI'>urn:x</v>", "urn:x"},
      {"<v xsi:type='undeclared:int'>5</v>", "5"},
      {"<v xsi:type='Thing'>\n</v>", Dictionary()},
      {"<v xsi:type='xsd:anyType'> <a>1</a> </v>", Dictionary{{"a", "1"}}},
      {"<v> <a>1</a> <b>2</b> <a>3</a> <a>4</a> </v>", Dictionary{{"a", Array{"1", "3", "4"}}, {"b", "2"}}},
      {"<v><a href='#seven'/><b href='onward'> </b></v>", Dictionary{{"a", 7}, {"b", 7}}},
      {"<v href='#blank'/>", Null()},
      {"<v href='#bare'/>", Dictionary()},
  };
  for (const auto& [part, value] : cases) {
    const Dictionary expected{{"v", value}, {QV_kWSMethodInvocationResult, Dictionary{{"v", value}}}};
    EXPECT_EQ(Value(read(reply(part, anchors))), Value(expected)) << part;
  }
}

TEST_F(SOAP, ReadsHeadersAndTheNamedResultThroughOverrides) {
  handler.setProperty(QV_QV_kWSMethodInvocationResultParameterName, "return");
  handler.addDeserializationOverride("urn:p", "point", [](const XMLNode& element, const XMLNode& root) {
    return Value(concat(*element.attribute("x"), " in ", root.string()));
  });
  const Dictionary result = read(envelope("<SOAP-ENV:Header> <a/> <b/> </SOAP-ENV:Header>" +
                                          body("<F><return> <point xmlns='urn:p' x='3'/> </return></F>")));
  EXPECT_EQ(result[QV_kWSMethodInvocationResult], Value("3 in SOAP-ENV:Body"));
  EXPECT_EQ(result["return"], Value("3 in SOAP-ENV:Body"));
  ASSERT_EQ(result[QV_kWSSOAPMessageHeaders].asArray().size(), 2u);
  EXPECT_EQ(result[QV_kWSSOAPMessageHeaders].asArray()[1].asObject<XMLNode>()->string(), "b");

  const Dictionary missing = read(reply("<other>1</other>"));
  EXPECT_EQ(complaintIn(missing), "Can't find method result parameter 'return' in reply");
  EXPECT_EQ(missing["other"], Value("1"));

  const Dictionary broken = read(reply("<other>1</other><return href='#gone'/>"));
  EXPECT_EQ(complaintIn(broken), "Can't locate anchor element in reply");
  EXPECT_EQ(broken["other"], Value("1"));
}

TEST_F(SOAP, ReadsFaults) {
  const std::tuple<std::string, int, std::string> cases[] = {
      {"<faultcode>SOAP-ENV:Server</faultcode> <faultstring>a &amp; b</faultstring>", -1, "a & b"},
      {"<SOAP-ENV:faultcode>42</SOAP-ENV:faultcode>", 42, "Server Fault"},
      {"<faultstring>only</faultstring>", 0, "only"},
      {"<faultcode/><faultstring>x</faultstring>", -65795, "Can't parse <faultcode>"},
      {"<faultcode>1</faultcode><faultstring/>", -65795, "Can't parse <faultstring>"},
  };
  for (const auto& [content, code, text] : cases) {
    const Dictionary expected{{kWSResultIsFault, true}, {QV_kWSFaultCode, code}, {QV_kWSFaultString, text}};
    EXPECT_EQ(Value(read(envelope(body("<SOAP-ENV:Fault>" + content + "</SOAP-ENV:Fault>")))), Value(expected));
  }
}

TEST_F(SOAP, TakesNoOtherEntryForTheAnswer) {
  for (const char* entry : {"<gResponse><v>1</v></gResponse>", "<Fault><faultstring>no</faultstring></Fault>", "no"}) {
    EXPECT_EQ(complaintIn(read(envelope(body(entry)))), "Can't find the answer to 'f' in reply");
  }
  EXPECT_EQ(read(envelope(body(" "))), Dictionary());
}

TEST_F(SOAP, DumpsAReplyWithoutItsValues) {
  QV_gWSDebugVerbose = 1;
  const CapturedLog log;
  read(reply("<v xsi:type='xsd:string' hint='secret'>secret</v>"));
  EXPECT_THAT(log.text(), AllOf(HasSubstr("{ xsi:type: xsd:string }"), Not(HasSubstr("secret"))));
}

TEST_F(SOAP, RefusesBrokenAndHostileDocuments) {
  // Anchors a0, a1, ..., each of which refers to the next `fanOut` times.
  const auto chain = [](int length, std::size_t fanOut) {
    std::string anchors;
    for (int i = 0; i < length; ++i) {
      append(anchors, "<r id='a", i, "'>", repeated(concat("<v href='#a", i + 1, "'/>"), fanOut), "</r>");
    }
    return reply("<v href='#a0'/>", concat(anchors, "<r id='a", length, "'>end</r>"));
  };
  const std::pair<std::string, std::string> cases[] = {
      {"<a>", "(line "},
      {"<html><body/></html>", "No SOAP envelope"},
      {"<Envelope xmlns='urn:other'><Body/></Envelope>", "No SOAP envelope"},
      {envelope(""), "No <Body>"},
      {envelope(body("<f/>") + body("<f/>")), "More than one <Body>"},
      {reply("<v xsi:type='xsd:int'><a/></v>"), "No value for int"},
      {reply("<v xmlns='urn:t' xsi:type='T'>a<b/></v>"), "Don't know how to deserialize 'T' in namespace 'urn:t'"},
      {reply("<v href='#a'/>", "<r id='a' href='#a'/>"), "cycle"},
      {reply("<v href='#a'/>", "<r id='a'><v href='#b'/></r><r id='b'><v href='#a'/></r>"), "cycle"},
      {chain(5000, 1), "too deeply"},
      {chain(60, 2), "too large"},
      {reply(repeated("<v href='#a'/>", 5000), "<r id='a'>" + repeated("x", 100'000) + "</r>"), "too large"},
      {reply(repeated("<v>", 100'000)), "(line "},
  };
  for (const auto& [text, complaint] : cases) {
    EXPECT_THAT(complaintIn(read(text)), HasSubstr(complaint));
    EXPECT_FALSE(handler.parsePostData(Data(text), Encoding::utf8, nullptr)) << complaint;
  }
  EXPECT_FALSE(QV_WSMethodResultIsFault(read(chain(100, 1))));
  EXPECT_FALSE(handler.parsePostData(Data(envelope(body(" "))), Encoding::utf8, nullptr));
}

TEST_F(SOAP, ReadsManyReferencesAndRepeatedMembers) {
  constexpr std::size_t kCount = 50'000;
  std::string members;
  std::string anchors;
  for (std::size_t i = 0; i < kCount; ++i) {
    append(members, "<m href='#a", i, "'/>");
    append(anchors, "<r id='a", i, "' xsi:type='xsd:int'>", i, "</r>");
  }
  const Value items = read(reply("<v>" + members + "</v>", anchors))["v"]["m"];
  ASSERT_EQ(items.asArray().size(), kCount);
  EXPECT_EQ(items.asArray().back(), Value(kCount - 1));
}

TEST_F(SOAP, ReadsValuesUnderManyDeclarationsWithLittleMoreWorkThanFlatOnes) {
  const std::string values = repeated("<v xsi:type='xsd:int'>1</v>", 4000);
  // The values below `depth` elements, each of which declares a prefix when `declares` is set.
  const auto cost = [&](int depth, bool declares) {
    std::string parts;
    for (int i = 0; i < depth; ++i)
      append(parts, "<e", declares ? concat(" xmlns:p", i, "='urn:p", i, "'") : std::string(), '>');
    parts += values + repeated("</e>", depth);
    const std::uint64_t before = namespaceLookupSteps();
    Value innermost = read(reply(parts));
    const std::uint64_t steps = namespaceLookupSteps() - before;
    for (int i = 0; i < depth; ++i) innermost = innermost["e"];
    EXPECT_EQ(innermost["v"].asArray().back(), Value(1));
    return steps;
  };
  // A lookup may look at a few more of the many prefixes, about their logarithm, but never at each of them.
  EXPECT_LT(cost(450, true), 8 * cost(1, false));
}

}  // namespace
}  // namespace orvane::test
