#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace orvane {

void writeToStandardError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

std::string currentExceptionText() {
  try {
    throw;
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "(unknown)";
  }
}

void failAssertion(std::string_view file, unsigned line, std::string_view condition) {
  logLine(file, ':', line, ": failed assertion `", condition, '\'');
  std::abort();
}

}  // namespace orvane
