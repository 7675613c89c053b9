#pragma once

#include <OrvaneKit/Accounts/QVIdentityStore.h>

namespace orvane {

/// A member of the service, who owns the disk of the same name. `QVMemberAccount` can also ask the service about one.
class ORVANE_EXPORT QVAccount : public QVIdentityStore, public QVPrincipal {
 public:
  /// Null without a name, and unless `applicationID` has exactly four characters. Nothing is sent.
  static std::shared_ptr<QVAccount> accountWithName(std::string name, std::optional<std::string> password,
                                                    std::string applicationID);

  /// A member has no owner but itself, so `owner` does not count.
  static std::string principalIDWithName(std::string_view name, std::string_view owner = {});

  /// That of the name with which the account was made.
  std::string principalID() const override { return _principalID; }

 protected:
  QVAccount(const std::string& name, std::optional<std::string> password, std::string applicationID);

 private:
  const std::string _principalID;
};

/// An account for an application that manages the disks of other members: see `setManagedName`.
class ORVANE_EXPORT QVSuperAccount final : public QVAccount {
 public:
  static std::shared_ptr<QVSuperAccount> accountWithName(std::string name, std::optional<std::string> password,
                                                         std::string applicationID);

 private:
  QVSuperAccount(const std::string& name, std::optional<std::string> password, std::string applicationID)
      : QVAccount(name, std::move(password), std::move(applicationID)) {}
};

}  // namespace orvane
