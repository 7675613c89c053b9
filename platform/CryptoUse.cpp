/*
 * Counts the threads that are inside OpenSSL and makes its exit handler wait until that count is
 * zero.
 */
#include "platform/CryptoUse.h"

#include <openssl/crypto.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace orvane {
namespace {

constinit std::atomic<int> useCount = 0;
constinit std::atomic<bool> isCleanedUp = false;
thread_local bool isExitingThread = false;

void waitForUses() {
  isExitingThread = true;
  isCleanedUp = true;
  while (useCount > 0) std::this_thread::yield();
}

}  // namespace

CryptoUse::CryptoUse() {
  // Counted before the flag is read. The exit handler sets the flag before it reads the count, so
  // at least one side notices the other.
  ++useCount;
  if (isCleanedUp && !isExitingThread) {
    --useCount;
    while (true) pause();
  }
  static std::once_flag once;
  std::call_once(once, [] {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    OPENSSL_atexit(waitForUses);
  });
}

CryptoUse::~CryptoUse() { --useCount; }

bool CryptoUse::isOver() { return isCleanedUp; }

}  // namespace orvane
