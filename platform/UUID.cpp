#include "platform/UUID.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <span>

#include "platform/SystemCall.h"

namespace orvane {
namespace {

constexpr std::size_t kBytesInUUID = 16;

/// One system call serves sixteen UUIDs.
thread_local std::array<unsigned char, 16 * kBytesInUUID> randomBytes;
thread_local std::size_t unusedBytes = 0;

std::span<unsigned char> takeRandomBytes() {
  if (unusedBytes == 0) {
    // Only the forking thread lives on in a child, so only its bytes need dropping.
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(nullptr, nullptr, [] { unusedBytes = 0; }); });
    checkedCall("getentropy", [] { return getentropy(randomBytes.data(), randomBytes.size()); });
    unusedBytes = randomBytes.size();
  }
  unusedBytes -= kBytesInUUID;
  return {randomBytes.data() + unusedBytes, kBytesInUUID};
}

}  // namespace

std::string makeUUID() {
  const std::span<unsigned char> bytes = takeRandomBytes();
  bytes[6] = (bytes[6] & 0x0F) | 0x40;  // The version.
  bytes[8] = (bytes[8] & 0x3F) | 0x80;  // The variant.

  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "00000000-0000-0000-0000-000000000000";
  auto digit = text.begin();
  for (const unsigned char byte : bytes) {
    if (*digit == '-') ++digit;
    *digit++ = kDigits[byte >> 4];
    *digit++ = kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace orvane
