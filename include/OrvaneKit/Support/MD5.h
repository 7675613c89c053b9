// The MD5 digest (RFC 1321). It serves to name things; it is no protection against an attacker.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

using QV_MD5Digest = std::array<std::uint8_t, 16>;

/// A digest in the making. Use it on one thread at a time.
struct QV_MD5Context {
  static constexpr std::size_t kBlockSize = 64;

  std::array<std::uint32_t, 4> state{};
  std::uint64_t length = 0;  ///< In bytes.
  std::array<char, kBlockSize> buffer{};
};

/// The digest of `bytes`, in one call.
ORVANE_EXPORT QV_MD5Digest QV_MD5(std::string_view bytes);

/// Starts a digest. A context needs this before its first use and after `QV_MD5Final`.
ORVANE_EXPORT void QV_MD5Init(QV_MD5Context& context);
ORVANE_EXPORT void QV_MD5Update(QV_MD5Context& context, std::string_view bytes);

/// Answers the digest of all that was added, and clears the context.
ORVANE_EXPORT QV_MD5Digest QV_MD5Final(QV_MD5Context& context);

/// Mixes one block into the context's state, without counting it.
ORVANE_EXPORT void QV_MD5Transform(QV_MD5Context& context, std::span<const char, QV_MD5Context::kBlockSize> block);

}  // namespace orvane
