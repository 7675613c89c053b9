#pragma once

#include <stdexcept>
#include <string>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// The base of what the library throws. A request that fails throws nothing: its error is a value on its transaction.
class ORVANE_EXPORT Exception : public std::runtime_error {
 public:
  /// `name` is a string constant that tells the kind of exception; `reason` becomes `what()`.
  Exception(const char* name, const std::string& reason) : std::runtime_error(reason), _name(name) {}

  const char* name() const noexcept { return _name; }

 private:
  const char* _name;
};

/// A caller's mistake.
class ORVANE_EXPORT InvalidArgumentException : public Exception {
 public:
  explicit InvalidArgumentException(const std::string& reason) : Exception("InvalidArgumentException", reason) {}
};

/// The library met a state in which it cannot go on, such as a tracking store that cannot be read or written.
class ORVANE_EXPORT InternalInconsistencyException : public Exception {
 public:
  /// `what()` is `reason` followed by the method, the source file and the line.
  InternalInconsistencyException(const std::string& reason, const char* method, const char* file, int line)
      : Exception("InternalInconsistencyException",
                  reason + " (" + method + ", " + file + ":" + std::to_string(line) + ")") {}
};

}  // namespace orvane
