#pragma once

#include <string>
#include <string_view>

namespace orvane {

enum class Digest { md5, sha1, sha256 };

/// The digest of `bytes` in lower-case hexadecimal; empty when the system forbids the function. Any thread may call it.
std::string hexDigest(Digest function, std::string_view bytes);

}  // namespace orvane
