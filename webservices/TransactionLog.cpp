#include "webservices/TransactionLog.h"

#include <algorithm>
#include <vector>

#include "platform/Base64Codec.h"
#include "platform/XMLCharacters.h"
#include "webservices/Codecs.h"
#include "webservices/Debug.h"

namespace orvane {
namespace {

using Passwords = std::vector<std::string>;

/// Collects the texts that are kept under a key which speaks of a password.
void collectPasswords(const Value& value, bool isSecret, Passwords& passwords) {
  if (isSecret && value.ifString()) passwords.push_back(value.asString());
  for (const Value& element : QV_ArrayIterator(value)) collectPasswords(element, isSecret, passwords);
  for (const auto& [key, member] : QV_DictIterator(value)) {
    collectPasswords(member, isSecret || lowercase(key).find(QV_kWSAuthInfo_password) != key.npos, passwords);
  }
}

/// RFC 7617, 2.
std::string basicPassword(const HTTPHeaders& headers) {
  constexpr std::string_view kScheme = "Basic ";
  const std::string field = headers.get("Authorization").value_or("");
  if (!equalsIgnoringCase(field.substr(0, kScheme.size()), kScheme)) return "";
  const std::string credentials = decodeBase64(field.substr(kScheme.size())).value_or("");
  return credentials.substr(credentials.find(':') + 1);
}

/// As they stand and as documents escape them. The longest come first, since one may be part of another.
Passwords passwordsOf(const QV_WebServiceMethodInvocation& invocation, const HTTPRequestMessage& request,
                      const QV_WebServiceResult& result) {
  Passwords plain{basicPassword(request.headers), request.url.password().value_or("")};
  collectPasswords(Array{invocation.getProperty(QV_kWSAuthInfo), invocation.getParameters(),
                         request.headers.dictionary(), result.dictionary()},
                   false, plain);

  Passwords passwords = plain;
  for (const std::string& password : plain) {
    passwords.insert(passwords.end(),
                     {QV_entityEncodeString(password), escapeXML(password, "\""), escapeXML(password, "")});
  }
  std::ranges::sort(passwords, std::greater(), &std::string::size);
  return passwords;
}

std::string masked(std::string text, const Passwords& passwords) {
  for (const std::string& password : passwords) QV_findReplaceAll(text, password, kMaskedSecret);
  return text;
}

Value masked(const HTTPHeaders& headers, const Passwords& passwords) {
  Dictionary fields;
  for (const auto& [name, value] : headers.masked()) fields.set(name, masked(value, passwords));
  return fields;
}

}  // namespace

void captureExchange(const Exchange& exchange, const QV_WebServiceMethodInvocation& invocation,
                     QV_WebServiceResult& result) {
  const auto capture = [&](const char* key, const auto& part) {
    if (QV_gWSDebug || invocation.getProperty(key) == Value(true)) result.addValueToResult(key, part());
  };
  capture(QV_kWSDebugOutgoingHeaders, [&] { return exchange.request.headers.dictionary(); });
  if (exchange.response) capture(QV_kWSDebugIncomingHeaders, [&] { return exchange.response->headers.dictionary(); });
  capture(QV_kWSDebugOutgoingBody, [&] { return QV_prettyPrintXML(exchange.request.body.view(), Encoding::utf8); });
  capture(QV_kWSDebugIncomingBody, [&] { return QV_prettyPrintXML(exchange.responseBody, exchange.responseEncoding); });
}

void logExchange(const Exchange& exchange, const QV_WebServiceMethodInvocation& invocation,
                 const QV_WebServiceResult& result) {
  const Passwords passwords = passwordsOf(invocation, exchange.request, result);
  const std::string outgoingBody = QV_prettyPrintXML(exchange.request.body.view(), Encoding::utf8);
  const std::string incomingBody = QV_prettyPrintXML(exchange.responseBody, exchange.responseEncoding);
  QV_wsPrintf("Transaction Log:", "Outgoing Headers: ", masked(exchange.request.headers, passwords),
              "\nOutgoing Body: ", masked(outgoingBody, passwords),
              "\nIncoming Headers: ", exchange.response ? masked(exchange.response->headers, passwords) : Value(),
              "\nIncoming Body: ", masked(incomingBody, passwords), "\n\n");
}

}  // namespace orvane
