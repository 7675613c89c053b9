// Turns the failures of system calls into `std::system_error`.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

namespace orvane {

/// `subject` tells what the call was about: a path, or the action.
[[noreturn]] inline void throwSystemError(std::string_view subject, int code = errno) {
  throw std::system_error(code, std::generic_category(), std::string(subject));
}

/// What `call` answers, once no signal interrupts it. Throws when that is negative.
template <typename Call>
auto checkedCall(std::string_view subject, Call call) {
  while (true) {
    if (const auto result = call(); result >= 0) return result;
    if (errno != EINTR) throwSystemError(subject);
  }
}

/// The system would take a 0 byte for the end of the text, and so act on another file or address than was meant.
inline bool holdsZeroByte(std::string_view text) { return text.find('\0') != text.npos; }

/// `path` as a system call takes it. Throws for one that holds a 0 byte.
inline const char* systemPath(const std::string& path) {
  if (holdsZeroByte(path)) throwSystemError(path, EINVAL);
  return path.c_str();
}

}  // namespace orvane
