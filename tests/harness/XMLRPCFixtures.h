// The scripted server as an XML-RPC service.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/webservices/Constants.h>
#include <OrvaneKit/webservices/ProtocolHandler.h>

#include "tests/harness/DiskFixtures.h"

namespace orvane::test {

inline QV_WSProtocolHandlerRef xmlRPCHandler() { return QV_WSProtocolHandlerCreate(QV_kWSXMLRPCProtocol); }

/// The writer leaves out members whose names start with "/", so give such a name as "~/path".
inline Reply resultReply(const Value& result) {
  const Data document = QV_WSProtocolHandlerCopyReplyDocument(xmlRPCHandler(), {}, result).value();
  return Reply::xml(200, replaceAll(document.view(), "<name>~/", "<name>/"));
}

inline Reply faultReply(int code) {
  const Dictionary fault{{QV_kWSFaultCode, code}, {QV_kWSFaultString, "Refused"}};
  return Reply::xml(200, std::string(QV_WSProtocolHandlerCopyFaultDocument(xmlRPCHandler(), {}, fault)->view()));
}

/// The method's name, followed by its parameters. Throws unless the body is a call, framed as its header says.
inline Array callIn(const Request& request) {
  Data body(request.body);
  if (request.header("Content-Encoding") == "gzip") body = QVUtilities::_gunzipData(body).value();
  const Dictionary read = QV_WSProtocolHandlerCopyRequestDictionary(xmlRPCHandler(), body).value();
  Array call{read[kWSMethodName]};
  for (const auto& [name, value] : read[kWSMethodParameters].asDictionary()) call.push_back(value);
  return call;
}

/// The transaction that `call` makes, after its end. An asynchronous one must have told the delegate, and once.
inline QVTransactionRef finishedIn(bool isSynchronous, QVTransactionGenerator& issuer,
                                   const std::function<QVTransactionRef()>& call) {
  const auto delegate = CountingDelegate::of(issuer);
  issuer.setIsSynchronous(isSynchronous);
  QVTransactionRef transaction = call();
  if (!transaction) throw std::runtime_error("The call made no transaction");
  if (!isSynchronous) delegate->waitFor(1);
  EXPECT_EQ(transaction->isSuccessful() ? delegate->successes : delegate->failures, isSynchronous ? 0 : 1);
  return transaction;
}

/// Such as "DAVXMLRPCDomain 7"; empty for a success.
inline std::string failureOf(const QVTransaction& transaction) {
  return transaction.isSuccessful() ? "" : concat(transaction._errorDomain(), ' ', transaction._errorCode());
}

}  // namespace orvane::test
