/*
 * Wraps the XML-RPC handler in calls that need no handle: one writes a request, two read a
 * response, and one picks the error out of a reply. Each call that writes or parses makes its own
 * handler, so no settings carry over between calls.
 */
#include <OrvaneKit/webservices/QVXMLRPCHelper.h>

#include "webservices/Debug.h"
#include "webservices/XMLRPCProtocolHandler.h"

namespace orvane {
namespace {

QV_XMLRPCProtocolHandler makeHandler() {
  QV_wsInitStatics();
  return QV_XMLRPCProtocolHandler();
}

}  // namespace

std::optional<Data> QVXMLRPCHelper::createXMLFrom(const Dictionary& parameters,
                                                  const std::optional<ParameterOrder>& order,
                                                  std::string_view methodName) {
  return makeHandler().createRequest(methodName, parameters, order);
}

std::optional<Dictionary> QVXMLRPCHelper::createReplyDictionaryFromResponse(const std::optional<Data>& response) {
  if (!response) return std::nullopt;
  // The method name is only a filler, since this caller has none to give.
  return makeHandler().parseReplyData("no method name required", *response, Encoding::utf8, nullptr);
}

Dictionary QVXMLRPCHelper::createDictionaryFromResponse(const std::optional<Data>& response) {
  const Value reply = createReplyDictionaryFromResponse(response);
  // Returns a dictionary in every case, so a caller who must notice an unreadable response has to
  // use createReplyDictionaryFromResponse.
  return QV_AutoDict(reply[QV_kWSMethodInvocationResult]).copyDict();
}

std::optional<QVXMLRPCHelper::Error> QVXMLRPCHelper::errorFromReplyDictionary(const std::optional<Dictionary>& reply) {
  // Either key alone makes the reply an error.
  if (!reply || (!reply->contains(QV_kWSFaultCode) && !reply->contains(QV_kWSFaultString))) return std::nullopt;
  return Error{"DAVXMLRPCDomain", (*reply)[QV_kWSFaultCode].integerValue()};
}

}  // namespace orvane
