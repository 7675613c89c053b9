#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/webservices/Constants.h>
#include <OrvaneKit/webservices/Types.h>

namespace orvane {

/// Writes XML-RPC requests and reads their replies, for callers that do their own HTTP. It keeps no state, and any
/// number of threads may call it at once.
///
///     const auto request = QVXMLRPCHelper::createXMLFrom({{"a", 2}, {"b", 3}}, ParameterOrder{"a", "b"}, "add");
///     const Dictionary reply = *QVXMLRPCHelper::createReplyDictionaryFromResponse(post(*request));
///     if (!QV_WSMethodResultIsFault(reply)) std::cout << reply[QV_kWSMethodInvocationResult] << '\n';
class ORVANE_EXPORT QVXMLRPCHelper {
 public:
  struct Error {
    std::string domain;
    std::int64_t code = 0;
  };

  QVXMLRPCHelper() = delete;

  /// A request in UTF-8. Without an `order`, the dictionary gives it; a key that has no value is written as the integer
  /// 0. None when a text holds what XML cannot carry: most control characters, or bytes that are not UTF-8.
  static std::optional<Data> createXMLFrom(const Dictionary& parameters, const std::optional<ParameterOrder>& order,
                                           std::string_view methodName);

  /// The result dictionary: a result, the server's fault, or the fault `kWSTransportError` for an unreadable reply. An
  /// empty value gives an empty dictionary. None only for no `response`.
  static std::optional<Dictionary> createReplyDictionaryFromResponse(const std::optional<Data>& response);

  /// The members of the reply's result. Empty when that is no struct, and so for every fault.
  static Dictionary createDictionaryFromResponse(const std::optional<Data>& response);

  /// The fault's code in "DAVXMLRPCDomain"; none when `reply` has neither a fault code nor a fault string.
  static std::optional<Error> errorFromReplyDictionary(const std::optional<Dictionary>& reply);
};

}  // namespace orvane
