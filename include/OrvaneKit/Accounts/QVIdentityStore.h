#pragma once

#include <memory>

#include <OrvaneKit/Accounts/QVCredential.h>
#include <OrvaneKit/platform/Guarded.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// The keys of `QVIdentityStore::_credentialInfo`.
inline constexpr char kQVNameKey[] = "QVNameKey";
inline constexpr char kQVPasswordKey[] = "QVPasswordKey";
inline constexpr char kQVOwnerKey[] = "QVOwnerKey";
inline constexpr char kQVManagedNameKey[] = "QVManagedNameKey";
inline constexpr char kQVDiskURLKey[] = "QVDiskURLKey";

/// The product token with which the user agent begins.
inline constexpr char kQVDefaultUserAgent[] = "OrvaneKit-E-3Nook47";

/// One user's credentials and the application's identity: the part that accounts and secondary users have in common.
///
/// Any thread may call it. Storage sessions read name, password, disk and user agent when they are made, so set those
/// first. Setting an empty name removes it.
class ORVANE_EXPORT QVIdentityStore : public QVCredential {
 public:
  /// Null without a name, and unless `applicationID` has exactly four characters.
  static std::shared_ptr<QVIdentityStore> create(std::string name, std::optional<std::string> password,
                                                 std::string owner, std::string applicationID);

  std::string name() const override { return textFor(kQVNameKey); }
  std::optional<std::string> password() const override;
  std::string owner() const override { return textFor(kQVOwnerKey); }
  void _setName(std::string name) { setText(kQVNameKey, std::move(name)); }
  void _setPassword(std::optional<std::string> password) { set(kQVPasswordKey, std::move(password)); }
  void _setOwner(std::string owner) { setText(kQVOwnerKey, std::move(owner)); }

  /// The name, unless another has been set.
  std::string managedName() const override;
  void setManagedName(std::string name) { setText(kQVManagedNameKey, std::move(name)); }

  std::string applicationID() const override { return _fields->applicationID.get(); }
  void setApplicationID(std::string identifier) { _setApplicationID(std::move(identifier)); }
  void _setApplicationID(std::string identifier) { _fields->applicationID.set(std::move(identifier)); }

  /// Shown in the user agent.
  std::string applicationName() const { return _fields->applicationName.get(); }
  void setApplicationName(std::string name) { _fields->applicationName.set(std::move(name)); }

  /// The product token, the system's version and the application's identifier and name, unless another text was set.
  std::string _userAgent() const override;
  void _setUserAgent(std::string userAgent) { _fields->userAgent.set(std::move(userAgent)); }

  /// Pieces that make no URL change nothing.
  void _setDiskHost(std::string_view host, int port, std::string_view scheme);
  std::optional<URL> _diskURL() const override;

  Dictionary _credentialInfo() const { return _fields->credentialInfo.get(); }

  /// A store that shares this one's fields, and keeps nothing else alive. What an account owns refers back to this.
  std::shared_ptr<QVIdentityStore> _identity() const { return std::make_shared<QVIdentityStore>(*this); }

 protected:
  QVIdentityStore(std::string name, std::optional<std::string> password, std::string owner, std::string applicationID);

  static bool canBeMade(std::string_view name, std::string_view applicationID);

 private:
  struct Fields {
    Guarded<Dictionary> credentialInfo;
    Guarded<std::string> applicationID;
    Guarded<std::string> applicationName;
    Guarded<std::string> userAgent;
  };

  Value valueFor(const char* key) const;
  std::string textFor(const char* key) const;
  void set(const char* key, Value value);
  void setText(const char* key, std::string text);

  const std::shared_ptr<Fields> _fields = std::make_shared<Fields>();
};

}  // namespace orvane
