// Writing the body of a call to one of the service's XML-RPC endpoints.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// In the order in which they are sent. The names do not travel.
using XMLRPCParameters = std::vector<Dictionary::value_type>;

/// A parameter without a value is written as the integer 0. None, with the reason in the log, when a value holds what
/// XML cannot carry, or a dictionary has a key that is empty or starts with "/".
std::optional<Data> xmlRPCDocument(std::string_view method, const XMLRPCParameters& parameters);

}  // namespace orvane
