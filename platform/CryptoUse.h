#pragma once

namespace orvane {

/// Must be held around every call that may reach OpenSSL, directly or through libcurl. Uses do not nest.
///
/// `main` may return while workers are in the middle of a transfer, and OpenSSL frees its state at exit. It is told
/// not to, but that works only when the application has not used it first. Otherwise its clean-up waits for the uses
/// that are under way, and threads that want another sleep until the process has gone.
class CryptoUse {
 public:
  CryptoUse();
  ~CryptoUse();

  CryptoUse(const CryptoUse&) = delete;
  CryptoUse& operator=(const CryptoUse&) = delete;

  /// Whether OpenSSL has been cleaned up. The exiting thread, which cannot be put to sleep, must then start no
  /// transfer.
  static bool isOver();
};

}  // namespace orvane
