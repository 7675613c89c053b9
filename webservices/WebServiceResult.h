#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/platform/Value.h>
#include <OrvaneKit/webservices/Constants.h>

namespace orvane {

/// Why no reply could be had.
struct FaultCause {
  std::int32_t domain;
  std::int32_t error;
};

inline constexpr FaultCause kUnreadableReply{kWSErrorDomain, kWSParseError};
inline constexpr FaultCause kTimedOut{kWSErrorDomain, kWSTimeoutError};

/// A result dictionary that is being filled. Becoming a fault keeps what it already holds.
class QV_WebServiceResult {
 public:
  const Dictionary& dictionary() const { return _dictionary; }

  /// None is ignored.
  void addValueToResult(std::string key, Value value);
  void addNumberToResult(std::string key, std::int32_t number) { addValueToResult(std::move(key), number); }

  /// A server's own fault. `extra` is bytes in `encoding`.
  void becomeFault(Value text, std::int32_t code, std::optional<std::string_view> extra = std::nullopt,
                   Encoding encoding = Encoding::utf8);

  /// The library's faults, which all have the code `kWSTransportError` and tell the rest in their extra.
  void becomeFault(FaultCause streamError);
  void becomeFault(std::string_view text);
  void becomeFault(std::string_view text, FaultCause cause);

 private:
  Dictionary _dictionary;
};

}  // namespace orvane
