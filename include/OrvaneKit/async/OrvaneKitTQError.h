#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include <OrvaneKit/platform/Archive.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// Errors of the operation library.
inline constexpr char OrvaneKitTQErrorDomain[] = "TQErrorDomain";
inline constexpr int kTQErrorAborted = 1;
inline constexpr int kTQErrorTimedOut = 2;

/// Errors of the system: a failed name look-up, an `errno` value, a status code, a kernel or a device-driver error.
inline constexpr char OrvaneKitTQNetDBErrorDomain[] = "TQNetDBErrorDomain";
inline constexpr char OrvaneKitTQPOSIXErrorDomain[] = "YXPOSIXErrorDomain";
inline constexpr char OrvaneKitTQHostcodeErrorDomain[] = "YXHostcodeErrorDomain";
inline constexpr char OrvaneKitTQKernelErrorDomain[] = "YXKernelErrorDomain";
inline constexpr char OrvaneKitTQHwbusErrorDomain[] = "TQHwbusErrorDomain";
inline constexpr int OrvaneKitkTQStreamErrorDomainHwbus = 1973;

/// Keys of an error's user information.
inline constexpr char OrvaneKitTQLocalizedDescriptionKey[] = "YXLocalizedDescription";
inline constexpr char OrvaneKitTQUnderlyingErrorKey[] = "YXUnderlyingError";
inline constexpr char OrvaneKitTQTimeOutLengthKey[] = "TQTimeOutLengthKey";

/// The one error type of the library: a domain, a code whose meaning depends on the domain, and further information.
/// `ErrorDomains.h` lists the domains of the layers above. An error never changes, and any thread may read it.
class ORVANE_EXPORT OrvaneKitTQError {
 public:
  /// Throws `InvalidArgumentException` for an empty domain.
  OrvaneKitTQError(std::string domain, int code, Dictionary userInfo = {});

  /// Read what `encodeWithCoder` wrote. Both throw `InvalidArchiveException` for anything else.
  explicit OrvaneKitTQError(const KeyedCoder& coder);
  explicit OrvaneKitTQError(SequentialUnarchiver& coder);

  /// For an empty domain, logs a line and answers none.
  static std::optional<OrvaneKitTQError> errorWithDomain(std::string domain, int code, Dictionary userInfo = {});

  const std::string& domain() const { return _domain; }
  int code() const { return _code; }
  const Dictionary& userInfo() const { return _userInfo; }

  bool is(std::string_view domain, int code) const { return _code == code && _domain == domain; }

  /// For the user: the user information's description, else the system's text for the code, else domain and code.
  std::string localizedDescription() const;

  /// For a log: the description, the domain, the code and the user information.
  std::string description() const;

  std::optional<std::string> _builtInLocalizedDescription() const;

  /// User information that holds a shared object cannot be archived.
  void encodeWithCoder(KeyedCoder& coder) const;
  void encodeWithCoder(SequentialArchiver& coder) const;

  friend bool operator==(const OrvaneKitTQError&, const OrvaneKitTQError&) = default;

 private:
  int _code;
  std::string _domain;
  Dictionary _userInfo;
};

ORVANE_EXPORT std::ostream& operator<<(std::ostream& stream, const OrvaneKitTQError& error);

/// What an aborted operation ends with.
ORVANE_EXPORT const OrvaneKitTQError& OrvaneKitTQAbortError();

}  // namespace orvane
