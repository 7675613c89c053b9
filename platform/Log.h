#pragma once

#include <string>
#include <string_view>

#include "platform/Text.h"

namespace orvane {

/// Writes `text` to the standard error stream in one piece, so that the lines of several threads do not mix.
void writeToStandardError(std::string_view text);

/// Writes one line, made of texts and numbers, to the standard error stream.
template <typename... Pieces>
void logLine(const Pieces&... pieces) {
  writeToStandardError(concat(pieces..., '\n'));
}

/// What the exception being handled says of itself. Call it inside a `catch` block.
std::string currentExceptionText();

}  // namespace orvane
