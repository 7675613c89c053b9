/*
 * Fills a result dictionary with plain values or with the entries of a fault. The shorter forms of
 * becomeFault supply a text or a cause and pass it on, until the longest one writes the flag, the
 * string and the code.
 */
#include "webservices/WebServiceResult.h"

#include <OrvaneKit/webservices/Types.h>

#include "platform/HTTPStreamError.h"

namespace orvane {

void QV_WebServiceResult::addValueToResult(std::string key, Value value) {
  if (!value.isNone()) _dictionary.set(std::move(key), std::move(value));
}

void QV_WebServiceResult::becomeFault(Value text, std::int32_t code, std::optional<std::string_view> extra,
                                      Encoding encoding) {
  addValueToResult(kWSResultIsFault, true);
  addValueToResult(QV_kWSFaultString, std::move(text));
  addNumberToResult(QV_kWSFaultCode, code);
  // Without an extra nothing is written, so one that the dictionary already holds stays.
  if (extra) addValueToResult(QV_kWSFaultExtra, decodeText(*extra, encoding));
}

void QV_WebServiceResult::becomeFault(FaultCause streamError) { becomeFault("Stream Error", streamError); }

void QV_WebServiceResult::becomeFault(std::string_view text) {
  becomeFault(text, FaultCause{static_cast<std::int32_t>(HTTPStreamError::Domain::statusCode), kWSTransportError});
}

// For example, kTimedOut arrives here with the text "Stream Error". The fault's code is then
// kWSTransportError, while the extra holds the domain kWSErrorDomain and the error
// kWSTimeoutError.
void QV_WebServiceResult::becomeFault(std::string_view text, FaultCause cause) {
  becomeFault(QV_kWSNetworkStreamFaultString, kWSTransportError);
  addValueToResult(QV_kWSFaultExtra, Dictionary{{QV_kWSStreamErrorMessage, text},
                                                {QV_kWSStreamErrorDomain, cause.domain},
                                                {QV_kWSStreamErrorError, cause.error}});
}

// Looks at the flag alone; a dictionary without it is no fault.
bool QV_WSMethodResultIsFault(const Dictionary& result) { return result[kWSResultIsFault] == Value(true); }

}  // namespace orvane
