#pragma once

#include <string>

namespace orvane {

/// A new random UUID (RFC 9562, 5.4) in upper case, such as "919108F7-52D1-4320-9BAC-F847DB4148A8". Any thread may
/// call it, and a forked child does not repeat its parent's.
std::string makeUUID();

}  // namespace orvane
