#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/URL.h>

namespace orvane {

/// Whose rights a request uses, and which application makes it. The library calls it from any thread.
class ORVANE_EXPORT QVCredential {
 public:
  virtual ~QVCredential() = default;

  virtual std::string name() const = 0;
  virtual std::optional<std::string> password() const = 0;

  /// The member to whose disk the credentials belong.
  virtual std::string owner() const = 0;

  /// The member whose disk a storage session addresses when it was given no owner.
  virtual std::string managedName() const = 0;

  /// Four characters that name the application to the service.
  virtual std::string applicationID() const = 0;

  virtual std::string _userAgent() const = 0;

  /// Where the disk is, when not on the service's publishing host.
  virtual std::optional<URL> _diskURL() const = 0;

  /// The name with which to log in to the disk of `owner`.
  virtual std::string _loginName(std::string_view /*owner*/) const { return name(); }
};

/// Somebody to whom access can be granted.
class ORVANE_EXPORT QVPrincipal {
 public:
  virtual ~QVPrincipal() = default;

  /// The path by which access lists and groups name the principal.
  virtual std::string principalID() const = 0;
};

}  // namespace orvane
