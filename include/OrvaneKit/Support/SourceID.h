// The source identifier, by which the service tells one user on one computer from another: the base64 text, of 24
// characters, of the MD5 digest of the login name and the primary Ethernet address. Any thread may ask for it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// None when the user has no login name or the network interfaces cannot be listed.
ORVANE_EXPORT std::optional<std::string> _encodedSourceId();

/// Writes the identifier and a terminating 0. When there is none or `output` is too small, answers false and leaves an
/// empty text.
ORVANE_EXPORT bool GetEncodedSourceID(std::span<char> output);

}  // namespace orvane
