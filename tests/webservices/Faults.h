#pragma once

#include <string>

#include <OrvaneKit/webservices/Constants.h>
#include <OrvaneKit/webservices/Types.h>

namespace orvane::test {

/// "message (domain, error)" for one of the library's own faults; for any other result, its description.
inline std::string transportFaultOf(const Dictionary& result) {
  if (!QV_WSMethodResultIsFault(result) || result[QV_kWSFaultCode] != Value(-65794) ||
      result[QV_kWSFaultString] != Value("/ZRStreamFault")) {
    return Value(result).description();
  }
  const Value& extra = result[QV_kWSFaultExtra];
  return extra["msg"].description() + " (" + extra["domain"].description() + ", " + extra["error"].description() + ")";
}

}  // namespace orvane::test
