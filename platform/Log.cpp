#include "platform/Log.h"

#include <cstdio>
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

}  // namespace orvane
