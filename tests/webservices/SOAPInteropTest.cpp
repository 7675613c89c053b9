// Calls to PHP's SoapServer, which judges our envelopes and writes its own.
#include <gmock/gmock.h>

#include <limits>

#include <OrvaneKit/webservices/MethodInvocation.h>

#include "platform/Text.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Loopback.h"
#include "tests/harness/Repeated.h"

namespace orvane::test {
namespace {

class SOAPInterop : public testing::Test {
 protected:
  SOAPInterop() { _php.waitForOutput("started"); }

  Dictionary call(const std::string& method, const Dictionary& parameters) const {
    const auto invocation = QV_WSMethodInvocationCreate(*URL::parse("http://" + _address), method, protocol);
    QV_WSMethodInvocationSetProperty(invocation, QV_kWSSOAPMethodNamespaceURI, "urn:mirror");
    QV_WSMethodInvocationSetProperty(invocation, QV_kWSSOAPBodyEncodingStyle, QV_kWSSOAPStyleRPC);
    QV_WSMethodInvocationSetProperty(invocation, QV_QV_kWSMethodInvocationResultParameterName, "return");
    QV_WSMethodInvocationSetParameters(invocation, parameters);
    return QV_WSMethodInvocationInvoke(invocation).value();
  }

  Value resultOf(const std::string& method, const Dictionary& parameters) const {
    const Dictionary result = call(method, parameters);
    EXPECT_FALSE(QV_WSMethodResultIsFault(result)) << Value(result);
    return result[QV_kWSMethodInvocationResult];
  }

  std::string protocol = QV_kWSSOAP2001Protocol;

 private:
  const ReservedPort _port;
  const std::string _address = concat(kLoopback, ':', _port.number());
  const ChildProcess _php{{"php", "-S", _address, ORVANEKIT_TESTS_FOLDER "/webservices/soap_server.php"}};
};

TEST_F(SOAPInterop, EachKindOfValueComesBack) {
  const Value values[] = {
      Null(),
      true,
      false,
      -7,
      5'000'000'000,
      0.25,
      -std::numeric_limits<double>::infinity(),
      " <é> & \"'\n",
      Array(),
      Array{1, 2},
      Array{1, "two", Array{3.5}},
      Dictionary{{"name", "Ann"}, {"inner", Dictionary{{"list", Array{true}}}}},
  };
  for (const Value& value : values) EXPECT_EQ(resultOf("mirror", {{"value", value}}), value);

  const Date moment = *Date::fromISOText("2004-01-02T03:04:05Z");
  EXPECT_EQ(resultOf("mirrorAs", {{"value", moment}, {"type", "dateTime"}}), Value(moment));
  const Data bytes(repeated("\xFF\x01<", 100));
  EXPECT_EQ(resultOf("mirrorAs", {{"value", bytes}, {"type", "base64Binary"}}), Value(bytes));
}

TEST_F(SOAPInterop, TheServerSeesTheTypesInOrder) {
  EXPECT_EQ(resultOf("describe", {{"z", 1}, {"y", "1"}, {"x", 1.0 / 3}, {"w", Dictionary{{"k", Array{false}}}}}),
            Value(R"(integer:1 string:"1" double:0.3333333333333333 object:{"k":[false]})"));
}

// PHP passes over the types of the 1999 schema, and so takes every simple value for a string.
TEST_F(SOAPInterop, TheOlderFlavourIsUnderstood) {
  protocol = QV_kWSSOAP1999Protocol;
  const Dictionary record{{"list", Array{"a", "b"}}};
  EXPECT_EQ(resultOf("mirror", {{"value", record}}), Value(record));
}

TEST_F(SOAPInterop, AFaultComesBack) {
  const Dictionary result = call("refuse", {{"reason", "a < b"}});
  EXPECT_TRUE(QV_WSMethodResultIsFault(result));
  EXPECT_EQ(result[QV_kWSFaultCode], Value(-1));
  EXPECT_EQ(result[QV_kWSFaultString], Value("a < b"));
}

}  // namespace
}  // namespace orvane::test
