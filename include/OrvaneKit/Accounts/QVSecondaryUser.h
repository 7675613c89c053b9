#pragma once

#include <OrvaneKit/Accounts/QVIdentityStore.h>
#include <OrvaneKit/Transaction/QVTransactionGenerator.h>

namespace orvane {

/// Somebody whom a member has given a name and a password for the member's own disk. Name that member as the owner
/// when making a storage session.
class ORVANE_EXPORT QVSecondaryUser final : public QVIdentityStore, public QVPrincipal, public QVTransactionGenerator {
 public:
  /// Null without a name, and unless `applicationID` has exactly four characters. Nothing is sent.
  static std::shared_ptr<QVSecondaryUser> secondaryUserWithName(std::string name, std::optional<std::string> password,
                                                                std::string owner, std::string applicationID);

  /// The identifier by which access lists and groups name the secondary user `name` of the member `owner`. Nothing
  /// is sent.
  static std::string principalIDWithName(std::string_view name, std::string_view owner);

  /// That of the name and the owner with which the user was made.
  std::string principalID() const override { return _principalID; }

  /// Always false: only a member can have credentials validated. `QVVelloxSession::validateAccess` serves instead.
  bool credentialsAreValid() const { return false; }

  /// Always null: the service keeps account information for members only.
  QVTransactionRef _accountInfo() const { return nullptr; }

  std::string _loginName(std::string_view owner) const override;

 private:
  QVSecondaryUser(const std::string& name, std::optional<std::string> password, const std::string& owner,
                  std::string applicationID);

  const std::string _principalID;
};

}  // namespace orvane
