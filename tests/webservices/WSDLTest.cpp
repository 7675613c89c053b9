#include <gmock/gmock.h>

#include <OrvaneKit/webservices/Description.h>

#include "platform/Text.h"
#include "tests/harness/CapturedLog.h"
#include "tests/harness/Repeated.h"
#include "tests/harness/ScriptedServer.h"
#include "tests/harness/TemporaryFolder.h"
#include "webservices/WSDLParser.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Optional;
using testing::UnorderedElementsAre;

constexpr char kUnresolved[] = "<import> should never appear in partial trees";

constexpr char kShop[] = R"(
  <documentation>Replaced</documentation>
  <documentation>Shop &amp; <![CDATA[more]]></documentation>
  <types xmlns:extra="urn:extra">
    <documentation>Types</documentation>
    <xsd:schema targetNamespace="urn:own"><xsd:complexType name="Order"/><xsd:annotation/></xsd:schema>
    <schema xmlns="http://www.w3.org/1999/XMLSchema"><element name="Note"/></schema>
    <extra:hint/>
  </types>
  <message name="Ask">
    <documentation>Message</documentation>
    <part name="z.first-part" type="xsd:int"/>
    <part name="untyped"/>
    <part name="a" element="undeclared:Note"/>
  </message>
  <message name="Nothing"/>
  <portType name="Orders">
    <documentation>Port type</documentation>
    <operation name="buy" parameterOrder="a">
      <documentation>Operation</documentation>
      <input name="in" message="tns:Ask"><documentation>Input</documentation></input>
      <output message="tns:Nothing"/>
      <fault name="sold" message="tns:Sold"/>
      <fault name="late" message="tns:Late"/>
    </operation>
  </portType>
  <binding name="OrdersSOAP" type="tns:Orders">
    <documentation>Binding</documentation>
    <s:binding style="rpc" transport="urn:http"/>
    <operation name="buy">
      <documentation>Bound operation</documentation>
      <s:operation soapAction="urn:buy" style="document"/>
      <input>
        <documentation>Bound input</documentation>
        <s:fault use="literal" namespace="urn:fallback"/>
        <s:body parts="a" use="encoded" encodingStyle="urn:style"/>
      </input>
      <output/>
      <fault name="sold"><s:fault use="literal"/></fault>
      <fault name="empty"/>
    </operation>
  </binding>
  <service name="Shop">
    <documentation>Service</documentation>
    <s:note/>
    <port name="Main" binding="tns:OrdersSOAP">
      <documentation>Port</documentation>
      <s:other location="wrong"/><s:address/><any:address location="http://shop.example/"/>
    </port>
  </service>
  <service name="Empty"/>)";

std::string definitions(std::string_view content) {
  return concat("<definitions name='Store' targetNamespace='urn:shop' xmlns='", kWSDLNamespace,
                "' xmlns:s='urn:soap' xmlns:xsd='http://www.w3.org/2001/XMLSchema'>", content, "</definitions>");
}

std::string importOf(std::string_view location) {
  return concat("<import namespace='urn:imported' location='", location, "'/>");
}

std::string schema(std::string_view content) {
  return concat("<schema xmlns='http://www.w3.org/2001/XMLSchema'>", content, "</schema>");
}

QV_WSDescriptionRef describe(std::string_view content) {
  std::string error = "stale";
  const QV_WSDescriptionRef description = QV_WSDescriptionCreateFromXML(Data(definitions(content)), &error);
  EXPECT_EQ(error, "");
  return description;
}

std::string errorOf(const std::string& document) {
  std::string error;
  EXPECT_FALSE(QV_WSDescriptionCreateFromXML(Data(document), &error));
  return error;
}

/// The error, or else the names of the types.
std::string outcomeAt(const std::string& url) {
  std::string error;
  const QV_WSDescriptionRef description = QV_WSDescriptionCreateFromURL(URL::parse(url).value(), &error);
  return description ? join(*QV_QV_WSCopyTypeNames(description), " ") : error;
}

WSDLText namesOf(const WSDLTrees& trees) {
  if (!trees) return std::nullopt;
  std::vector<std::string_view> names;
  for (const XMLTree& tree : *trees) names.push_back(tree->string());
  return join(names, " ");
}

TEST(WSDL, AnswersTextsAndElements) {
  const QV_WSDescriptionRef shop = describe(kShop);
  const char* const binding = "tns:OrdersSOAP";
  const std::pair<WSDLText, std::string> answers[] = {
      {description(shop), "QV_WSDescriptionRef{1} [Store]"},
      {QV_QV_WSCopyDefinitionName(shop), "Store"},
      {QV_QV_WSCopyDefinitionTargetNamespace(shop), "urn:shop"},
      {QV_QV_WSCopyDefinitionDocumentation(shop), "Shop & more"},
      {namesOf({{QV_WSCopyDefinition(shop), QV_QV_WSCopyTypesTree(shop)}}), "definitions types"},
      {QV_QV_WSCopyTypesDocumentation(shop), "Types"},
      {namesOf(QV_QV_WSCopyTypesSchemas(shop)), "xsd:schema schema"},
      {namesOf(QV_QV_WSCopyTypesExtensions(shop)), "extra:hint"},
      {namesOf(QV_WSCopyServices(shop)), "service service"},
      {namesOf(QV_WSCopyBindings(shop)), "binding"},
      {namesOf(QV_WSCopyPortTypes(shop)), "portType"},
      {namesOf(QV_WSCopyMessages(shop)), "message message"},
      {QV_WSCopyServiceDocumentation(shop, "tns:Shop"), "Service"},
      {namesOf(QV_WSCopyServiceExtensions(shop, "Shop")), "s:note"},
      {QV_WSCopyServicePortDocumentation(shop, "Shop", "x:Main"), "Port"},
      {namesOf(QV_WSCopyServicePortExtensions(shop, "Shop", "Main")), "s:other s:address any:address"},
      {QV_WSCopyServicePortBindingName(shop, "Shop", "Main"), binding},
      {QV_WSCopySOAPServicePortAddressLocation(shop, "Shop", "Main"), "http://shop.example/"},
      {QV_WSCopyBindingDocumentation(shop, binding), "Binding"},
      {namesOf(QV_WSCopyBindingExtensions(shop, binding)), "s:binding"},
      {QV_WSCopyBindingType(shop, binding), "tns:Orders"},
      {QV_WSCopySOAPBindingStyle(shop, binding), "rpc"},
      {QV_WSCopySOAPBindingTransport(shop, binding), "urn:http"},
      {QV_WSCopyBindingOperationDocumentation(shop, binding, "buy"), "Bound operation"},
      {namesOf(QV_WSCopyBindingOperationExtensions(shop, binding, "buy")), "s:operation"},
      {QV_WSCopySOAPBindingOperationSOAPAction(shop, binding, "buy"), "urn:buy"},
      {QV_WSCopySOAPBindingOperationStyle(shop, binding, "buy"), "document"},
      {QV_WSCopyBindingOperationActionDocumentation(shop, binding, "buy", "__input"), "Bound input"},
      {namesOf(QV_WSCopyBindingOperationActionExtensions(shop, binding, "buy", "__input")), "s:fault s:body"},
      {QV_WSCopySOAPBindingOperationActionBodyPart(shop, binding, "buy", "__input"), "a"},
      {QV_WSCopySOAPBindingOperationActionBodyUse(shop, binding, "buy", "__input"), "encoded"},
      {QV_WSCopySOAPBindingOperationActionBodyUse(shop, binding, "buy", "sold"), "literal"},
      {QV_WSCopySOAPBindingOperationActionBodyEncodingStyle(shop, binding, "buy", "__input"), "urn:style"},
      {QV_WSCopySOAPBindingOperationActionBodyNamespace(shop, binding, "buy", "__input"), "urn:fallback"},
      {QV_WSCopyPortTypeDocumentation(shop, "Orders"), "Port type"},
      {QV_WSCopyPortTypeOperationDocumentation(shop, "Orders", "buy"), "Operation"},
      {QV_WSCopyPortTypeOperationActionDocumentation(shop, "Orders", "buy", "__input"), "Input"},
      {QV_WSCopyPortTypeOperationActionName(shop, "Orders", "buy", "__input"), "in"},
      {QV_WSCopyPortTypeOperationActionMessage(shop, "Orders", "buy", "__output"), "tns:Nothing"},
      {QV_WSCopyPortTypeOperationActionMessage(shop, "Orders", "buy", "late"), "tns:Late"},
      {QV_WSCopyMessageDocumentation(shop, "Ask"), "Message"},
      {QV_WSCopyMessagePartNameType(shop, "Ask", "z_first_part"), "http://www.w3.org/2001/XMLSchema|int"},
      {QV_WSCopyMessagePartNameElement(shop, "Ask", "a"), "undeclared:Note"},
  };
  for (const auto& [answer, expected] : answers) EXPECT_EQ(answer, expected);

  const Dictionary namespaces = QV_QV_WSCopyTypesEffectiveNamespace(shop).value();
  EXPECT_EQ(namespaces["extra"], Value("urn:extra"));
  EXPECT_EQ(namespaces["__defaultNamespace"], Value(kWSDLNamespace));
}

TEST(WSDL, ListsNames) {
  const QV_WSDescriptionRef shop = describe(kShop);
  EXPECT_THAT(QV_WSCopyServiceNames(shop), Optional(ElementsAre("Shop")));
  EXPECT_THAT(QV_WSCopyServicePortNames(shop, "Shop"), Optional(ElementsAre("Main")));
  EXPECT_THAT(QV_WSCopyBindingNames(shop), Optional(ElementsAre("OrdersSOAP")));
  EXPECT_THAT(QV_WSCopyBindingOperationNames(shop, "OrdersSOAP"), Optional(ElementsAre("buy")));
  EXPECT_THAT(QV_WSCopyBindingOperationFaultNames(shop, "OrdersSOAP", "buy"), Optional(ElementsAre("sold")));
  EXPECT_THAT(QV_WSCopyPortTypeNames(shop), Optional(ElementsAre("Orders")));
  EXPECT_THAT(QV_WSCopyPortTypeOperationNames(shop, "Orders"), Optional(ElementsAre("buy")));
  EXPECT_THAT(QV_WSCopyPortTypeOperationFaultNames(shop, "Orders", "buy"),
              Optional(UnorderedElementsAre("sold", "late")));
  EXPECT_THAT(QV_WSCopyMessageNames(shop), Optional(UnorderedElementsAre("Ask", "Nothing")));
  EXPECT_THAT(QV_WSCopyMessagePartNames(shop, "Ask"), Optional(ElementsAre("z_first_part", "a")));

  const CapturedLog log;
  EXPECT_THAT(QV_WSCopyType(shop, "urn:own:Order"), Optional(ElementsAre("urn:own:Order", "urn:shop:Note")));
  EXPECT_THAT(log.text(), HasSubstr("in understandThisType\ncomplexType\n----\n---> This is a complex type\n"));
}

TEST(WSDL, AnswersNoneForWhatIsMissing) {
  const QV_WSDescriptionRef shop = describe(kShop);
  EXPECT_FALSE(QV_WSCopyServiceDocumentation(shop, ":Shop"));
  EXPECT_FALSE(QV_WSCopySOAPBindingOperationActionBodyUse(shop, "OrdersSOAP", "sell", "__input"));
  EXPECT_FALSE(QV_WSCopyMessagePartNames(shop, "Nothing"));
  EXPECT_FALSE(QV_WSCopyMessagePartNameElement(shop, "Ask", "z_first_part"));
  EXPECT_FALSE(QV_WSCopyServiceNames(nullptr));
  EXPECT_FALSE(QV_WSCopyBindingType(nullptr, "OrdersSOAP"));

  const QV_WSDescriptionRef other = QV_WSDescriptionCreateFromXML(Data("<definitions name='NoNamespace'/>"));
  EXPECT_FALSE(QV_QV_WSCopyDefinitionName(other));
  EXPECT_FALSE(QV_QV_WSCopyTypesTree(other));
  EXPECT_THAT(QV_WSCopyServices(other), Optional(IsEmpty()));
}

TEST(WSDL, TreesOutliveTheirDescription) {
  const XMLTree types = QV_QV_WSCopyTypesTree(describe(kShop));
  EXPECT_EQ(types->attribute("xmlns:extra"), "urn:extra");
}

TEST(WSDL, SaysWhatIsWrong) {
  const std::pair<std::string, std::string> cases[] = {
      {"<types/><types/>", "WSDL can have only one <types> seection"},
      {"<import/>", kUnresolved},
      {importOf("relative.xsd"), kUnresolved},
      {importOf("file:///dev/zero"), kUnresolved},
      {"<message/>", "Missing message element name attribute"},
      {"<message name='m'><part/></message>", "Missing message part name attribute"},
      {"<portType/>", "Missing portType element name attribute"},
      {"<portType name='p'><operation/></portType>", "Missing portType operation name attribute"},
      {"<portType name='p'><operation name='o'><fault/></operation></portType>",
       "Missing portType operation action message attribute"},
      {"<binding type='t'/>", "Missing binding element name attribute"},
      {"<binding name='b'/>", "Missing binding element type attribute"},
      {"<binding name='b' type='t'><operation/></binding>", "Missing binding operation name attribute"},
      {"<binding name='b' type='t'><operation name='o'><fault/></operation></binding>",
       "Missing binding operation fault name"},
      {"<service/>", "Missing service element name attribute"},
      {"<service name='s'><port/></service>", "Missing service element part name attribute"},
      {"<service name='s'><port name='p'/></service>", "Missing service element part binding attribute"},
      {"<unclosed>", "mismatched tag"},
  };
  for (const auto& [content, error] : cases) EXPECT_EQ(errorOf(definitions(content)), error);
  EXPECT_EQ(errorOf(replaceAll(definitions(""), "targetN", "n")), "Missing definition targetNamespace attribute");
  EXPECT_EQ(errorOf(""), "Can't create parser from supplied XML.");
  EXPECT_THAT(errorOf(definitions(repeated("<a>", 100'000))), HasSubstr("deep"));
}

TEST(WSDL, ImportsFiles) {
  const TemporaryFolder folder;
  const std::string import = importOf("file://" + folder.write("in/types.xsd", schema("<element name='A'/>")));
  EXPECT_EQ(outcomeAt("file://" + folder.write("main.wsdl", definitions(importOf("in/types.xsd")))), "urn:shop:A");
  EXPECT_EQ(QV_QV_WSCopyTypesEffectiveNamespace(describe(import)).value()["tns"], Value("urn:imported"));
  EXPECT_EQ(errorOf(definitions("<types/>" + import)), "WSDL can have only one <types> seection");

  const std::string noSchema = importOf("file://" + folder.write("other.xml", "<other/>"));
  EXPECT_EQ(QV_QV_WSCopyTypesTree(describe(noSchema))->firstChild(), nullptr);
  EXPECT_EQ(errorOf(definitions(importOf("file://" + folder.write("broken.xsd", "<schema>")))), kUnresolved);
}

TEST(WSDL, ImportsOverHTTPWithinBounds) {
  const TemporaryFolder folder;
  const std::string types = schema("<element name='A'/>");
  const std::string file = "file://" + folder.write("types.xsd", types);
  ScriptedServer server;
  const auto serve = [&](const std::string& path, Reply reply) { server.on({"GET", path}, std::move(reply)); };
  serve("/moved", Reply::redirect(302, "/in/main"));
  serve("/in/types", Reply::xml(200, types));
  serve("/in/cut", Reply::xml(200, types + "  ").cutAfter(types.size()));
  serve("/in/refused", Reply::xml(500, types));
  serve("/in/toFile", Reply::redirect(302, file));
  serve("/in/loop", Reply::redirect(302, "loop"));
  serve("/in/a", Reply::xml(200, schema(importOf("b"))));
  serve("/in/b", Reply::xml(200, schema(importOf("a"))));
  server.on({"GET", "/in/more*"}, [](const Request& request) {
    return Reply::xml(200, schema(importOf(request.path + "0") + importOf(request.path + "1")));
  });

  const std::pair<std::string, std::string> cases[] = {
      {"types", "urn:shop:A"},       {file, kUnresolved},
      {"toFile", kUnresolved},       {"cut", kUnresolved},
      {"refused", kUnresolved},      {"loop", kUnresolved},
      {"a", "Imports form a cycle"}, {"main", "Imports form a cycle"},
      {"more", "Too many imports"},
  };
  for (const auto& [location, outcome] : cases) {
    serve("/in/main", Reply::xml(200, definitions(importOf(location))));
    EXPECT_EQ(outcomeAt(server.url("/moved")), outcome) << location;
  }
}

TEST(WSDL, GoesThroughTheProxyOfTheEnvironmentAndTellsOnlyItThePassword) {
  ScriptedServer proxy;
  ScriptedServer local;
  setProxyEnvironment(concat("http://me:secret@127.0.0.1:", proxy.port()));
  proxy.otherwise(Reply::redirect(302, local.url()));
  local.otherwise(Reply::xml(200, definitions("<types>" + schema("<element name='A'/>") + "</types>")));

  EXPECT_EQ(outcomeAt(concat("http://", kProxiedLoopback, ":1/main")), "urn:shop:A");
  EXPECT_EQ(proxy.lastRequest().header("Proxy-Authorization"), "Basic bWU6c2VjcmV0");
  EXPECT_EQ(local.lastRequest().header("Proxy-Authorization"), std::nullopt);
}

TEST(WSDL, GivesUpOnASilentServer) {
  ScriptedServer server;
  server.otherwise(Reply::never());
  EXPECT_EQ(QV_WSDLParser().parse(*URL::parse(server.url()), makeWSDLFetcher(std::chrono::milliseconds(50))),
            "Can't create parser from URL " + server.url() + ".");
}

}  // namespace
}  // namespace orvane::test
