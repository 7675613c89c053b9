/*
 * An error is a non-empty domain, a code and a dictionary of details, and it can be archived by
 * key or in sequence. Both decoding constructors check the archived values through `decoded`
 * before they delegate to the plain constructor. Descriptions prefer the text in the dictionary,
 * then a built-in one for certain domains, then domain and code.
 */
#include <ostream>
#include <utility>

#include <OrvaneKit/async/OrvaneKitTQError.h>

#include "platform/Log.h"
#include "platform/System.h"

namespace orvane {
namespace {

constexpr char kClassName[] = "OrvaneKitTQError";
constexpr char kCodeKey[] = "YXCode";
constexpr char kDomainKey[] = "YXDomain";
constexpr char kUserInfoKey[] = "YXUserInfo";
// One type for each value, in the order code, domain, user info. Writer and reader share it, so a
// change here makes existing archives unreadable.
constexpr char kSequentialTypes[] = "i@@";

constexpr char kNoDomain[] = "Invalid domain=nil in -[YXError initWithDomain:code:userInfo:]";

OrvaneKitTQError decoded(const Value& code, const Value& domain, const Value& userInfo) {
  // The type tests come before the conversions they protect. A code beyond `int`, such as
  // 2147483648 where `int` has 32 bits, is refused instead of being wrapped by the cast below. An
  // empty domain is refused here so that it is reported as a bad archive, not as a bad argument.
  if (!code.ifInteger() || !std::in_range<int>(code.asInteger()) || !domain.ifString() || domain.asString().empty() ||
      !(userInfo.isNone() || userInfo.ifDictionary())) {
    throw InvalidArchiveException("The archive does not hold an error");
  }
  return {domain.asString(), static_cast<int>(code.asInteger()),
          userInfo.isNone() ? Dictionary() : userInfo.asDictionary()};
}

OrvaneKitTQError decoded(const Array& values) { return decoded(values[0], values[1], values[2]); }

std::string describeSystemError(std::string_view origin, int code) {
  const std::optional<std::string> text = systemErrorText(code);
  // With no system text for the code, the number stands in, as in "POSIX error 9999".
  return text ? concat(origin, " error: ", *text) : concat(origin, " error ", code);
}

}  // namespace

OrvaneKitTQError::OrvaneKitTQError(std::string domain, int code, Dictionary userInfo)
    : _code(code), _domain(std::move(domain)), _userInfo(std::move(userInfo)) {
  // Tests the member, since the parameter has been moved from by now.
  if (_domain.empty()) throw InvalidArgumentException(kNoDomain);
}

OrvaneKitTQError::OrvaneKitTQError(const KeyedCoder& coder)
    : OrvaneKitTQError(decoded(coder.fields[kCodeKey], coder.fields[kDomainKey], coder.fields[kUserInfoKey])) {}

OrvaneKitTQError::OrvaneKitTQError(SequentialUnarchiver& coder)
    : OrvaneKitTQError(decoded(coder.decodeValues(kSequentialTypes))) {}

std::optional<OrvaneKitTQError> OrvaneKitTQError::errorWithDomain(std::string domain, int code, Dictionary userInfo) {
  // Tested ahead of the constructor, so that this way of making an error logs and answers nothing
  // where the constructor would throw.
  if (domain.empty()) {
    logLine(kNoDomain);
    return std::nullopt;
  }
  return OrvaneKitTQError(std::move(domain), code, std::move(userInfo));
}

std::string OrvaneKitTQError::localizedDescription() const {
  // An empty text in the dictionary still counts as present, and `description` then leaves out the
  // quoted part.
  if (const Value& text = _userInfo[OrvaneKitTQLocalizedDescriptionKey]; !text.isNone()) return text.description();
  return _builtInLocalizedDescription().value_or(concat("Error ", _domain, ' ', _code));
}

std::optional<std::string> OrvaneKitTQError::_builtInLocalizedDescription() const {
  // The kernel reports its failures as `errno` values too.
  if (_domain == OrvaneKitTQKernelErrorDomain) return describeSystemError("Kernel", _code);
  if (_domain == OrvaneKitTQPOSIXErrorDomain) return describeSystemError("POSIX", _code);
  if (_domain == OrvaneKitTQHostcodeErrorDomain) return concat("Tessaly error ", _code);
  return std::nullopt;
}

std::string OrvaneKitTQError::description() const {
  // Domain D with code 5 and no details gives: YXError "Error D 5" Domain=D Code=5.
  std::string text = "YXError";
  if (const std::string localized = localizedDescription(); !localized.empty()) append(text, " \"", localized, '"');
  append(text, " Domain=", _domain, " Code=", _code);
  if (!_userInfo.empty()) append(text, " UserInfo=", Value(_userInfo).description());
  return text;
}

void OrvaneKitTQError::encodeWithCoder(KeyedCoder& coder) const {
  coder.className = kClassName;
  coder.fields.set(kCodeKey, _code);
  coder.fields.set(kDomainKey, _domain);
  coder.fields.set(kUserInfoKey, _userInfo);
}

void OrvaneKitTQError::encodeWithCoder(SequentialArchiver& coder) const {
  coder.encodeValues(kSequentialTypes, {_code, _domain, _userInfo});
}

std::ostream& operator<<(std::ostream& stream, const OrvaneKitTQError& error) { return stream << error.description(); }

const OrvaneKitTQError& OrvaneKitTQAbortError() {
  // Made once, on first use, and never destroyed, so the reference stays valid during process
  // exit.
  static const auto* const error = new OrvaneKitTQError(
      OrvaneKitTQErrorDomain, kTQErrorAborted, {{OrvaneKitTQLocalizedDescriptionKey, "Async Operation was aborted"}});
  return *error;
}

}  // namespace orvane
