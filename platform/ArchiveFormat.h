// The bytes of a keyed archive.
//
//   archive     signature, object..., the length so far (8 bytes), the CRC-32 of all before it (4 bytes)
//   object      name of its class, number of its version, dictionary
//   dictionary  number of entries, (name, value)...
//   value       tag, then what `Tag` says
//   name        number 2n and n bytes, or number 2i + 1 for the i-th short name that the archive has spelt out
//   text        number n and n bytes
//   number      seven bits a byte, the lowest first; the high bit says that more follow
//
// Fields of a fixed size are little-endian.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::archive {

inline constexpr std::string_view kSignature = "OrvArch1";
inline constexpr std::size_t kLengthSize = 8;
inline constexpr std::size_t kChecksumSize = 4;
inline constexpr int kDeepestNesting = 256;

/// Longer names are spelt out each time, so that a small archive cannot unpack into a huge one.
inline constexpr std::size_t kLongestSharedName = 64;

/// Stored files rely on these numbers.
enum class Tag : std::uint8_t {
  none = 0,
  null = 1,
  no = 2,
  yes = 3,
  integer = 4,      ///< A number: 2n for n >= 0, else -2n - 1.
  real = 5,         ///< 8 bytes, IEEE 754.
  string = 6,       ///< A text.
  date = 7,         ///< The seconds since 1970, as a real.
  data = 8,         ///< A text.
  url = 9,          ///< A text.
  array = 10,       ///< A number and as many values.
  set = 11,         ///< A number and as many texts.
  dictionary = 12,  ///< A dictionary.
};

inline void appendFixed(std::string& bytes, std::uint64_t number, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(number >> 8 * i);
}

inline std::uint64_t checksumOf(std::string_view bytes) {
  return crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

}  // namespace orvane::archive
