// Which sanitizer the program was built with, for the tests whose measurements it would spoil.
#pragma once

namespace orvane::test {

#if defined(__has_feature)
inline constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
inline constexpr bool kUnderThreadSanitizer = __has_feature(thread_sanitizer);
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
inline constexpr bool kUnderThreadSanitizer = false;
#elif defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderAddressSanitizer = false;
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
inline constexpr bool kUnderThreadSanitizer = false;
#endif

}  // namespace orvane::test
