#pragma once

#include <string>
#include <string_view>

namespace orvane::test {

/// `count` copies of `piece` in a row, for inputs that are absurdly long or deep.
inline std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  while (count-- > 0) text += piece;
  return text;
}

}  // namespace orvane::test
