#pragma once

#include <memory>
#include <stdexcept>

namespace orvane::test {

template <typename Object>
using OpenSSLHandle = std::unique_ptr<Object, void (*)(Object*)>;

/// Owns what OpenSSL has just made. Throws when it made nothing.
template <typename Object>
OpenSSLHandle<Object> own(Object* object, void (*release)(Object*)) {
  if (!object) throw std::runtime_error("OpenSSL could not make an object");
  return {object, release};
}

}  // namespace orvane::test
