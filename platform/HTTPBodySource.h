#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include <OrvaneKit/platform/Data.h>

namespace orvane {

/// Where the body of a request comes from.
struct HTTPBodySource {
  std::uint64_t length = 0;

  /// Copies the bytes from `position` on into `buffer`, which never reaches beyond `length`, and answers their number.
  /// A position may be asked for again, when the request has to be resent.
  ///
  /// A `std::system_error` fails the stream with that POSIX error; so does an answer of 0, with EIO. This is called in
  /// the middle of a transfer and must do nothing but fetch bytes: the rest belongs in the `bodySent` event.
  std::function<std::size_t(std::uint64_t position, std::span<char> buffer)> read;

  static HTTPBodySource withData(Data data);
};

}  // namespace orvane
