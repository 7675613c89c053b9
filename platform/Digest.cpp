/*
 * Hashes the bytes with a single OpenSSL call, under a CryptoUse, and turns the raw digest into
 * hexadecimal text.
 */
#include "platform/Digest.h"

#include <openssl/evp.h>

#include <array>

#include "platform/CryptoUse.h"
#include "platform/Text.h"

namespace orvane {

std::string hexDigest(Digest function, std::string_view bytes) {
  // In the order of `Digest`.
  constexpr std::array kFunctions = {EVP_md5, EVP_sha1, EVP_sha256};
  const CryptoUse use;
  std::array<char, EVP_MAX_MD_SIZE> digest;
  // Stays 0 when the function is refused, which makes the answer empty.
  unsigned size = 0;
  EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(digest.data()), &size,
             kFunctions[static_cast<int>(function)](), nullptr);
  return hexOfBytes({digest.data(), size});
}

}  // namespace orvane
