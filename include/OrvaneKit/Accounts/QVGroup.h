#pragma once

#include <vector>

#include <OrvaneKit/Accounts/QVCredential.h>
#include <OrvaneKit/Transaction/QVTransactionGenerator.h>

namespace orvane {

class QVMemberAccount;

/// A group of principals on a member's disk, to which access can be granted as a whole. It keeps its owner's account
/// alive. Any thread may call it.
class ORVANE_EXPORT QVGroup final : public QVPrincipal, public QVTransactionGenerator {
 public:
  using Account = std::shared_ptr<QVMemberAccount>;

  /// These only name a group. Nothing is sent.
  QVGroup(std::string name, Account owner) : _name(std::move(name)), _owner(std::move(owner)) {}
  static std::shared_ptr<QVGroup> groupWithName(std::string name, Account owner);

  std::string name() const { return _name.get(); }
  void setName(std::string name) { _name.set(std::move(name)); }

  Account ownerAccount() const { return _owner.get(); }
  void setOwnerAccount(Account owner) { _owner.set(std::move(owner)); }

  /// The name of the owner's account; empty without one.
  std::string owner() const;

  static std::string principalIDWithName(std::string_view name, std::string_view owner);

  /// That of the name and the owner as they are now.
  std::string principalID() const override { return principalIDWithName(name(), owner()); }

  /// These run in the mode, and with the delegate, of the owner's account, and are null without one. Members are
  /// principal identifiers; the result of `members` is a list of them. `QVPrincipalManagement` tells how they fail.
  QVTransactionRef addMembers(const std::vector<std::string>& principals) const;
  QVTransactionRef removeMembers(const std::vector<std::string>& principals) const;
  QVTransactionRef members() const;

 private:
  Guarded<std::string> _name;
  Guarded<Account> _owner;
};

}  // namespace orvane
