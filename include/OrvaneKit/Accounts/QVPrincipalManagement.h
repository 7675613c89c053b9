#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/Transaction/QVTransactionGenerator.h>
#include <OrvaneKit/platform/Data.h>

namespace orvane {

class QVGroup;
class QVVelloxSession;

/// Manages the secondary users and the groups of a member's disk. `QVMemberAccount` and `QVGroup` offer these calls in
/// a handier form.
///
/// A result is the service's, as it came. A refusal, a fault and an unreadable reply fail the transaction with their
/// code in `DAVXMLRPCDomain`. A call is null without the password that it must send, and when a text holds what XML
/// cannot carry.
class ORVANE_EXPORT QVPrincipalManagement {
 public:
  using Password = std::optional<std::string>;
  using PrincipalIDs = std::vector<std::string>;

  virtual ~QVPrincipalManagement() = default;

  virtual QVTransactionRef createSecondaryUserNamed(std::string_view name, const Password& password) = 0;
  virtual QVTransactionRef removeSecondaryUserNamed(std::string_view name) = 0;
  virtual QVTransactionRef lookupPasswordForSecondaryUserNamed(std::string_view name) = 0;
  virtual QVTransactionRef resetPassword(const Password& password, std::string_view secondaryUserName) = 0;
  virtual QVTransactionRef listSecondaryUsersForAccountNamed(std::string_view accountName) = 0;

  /// The result tells the names and the passwords of all the member's secondary users.
  virtual QVTransactionRef allSecondaryUserInfo() = 0;

  virtual QVTransactionRef createGroup(const QVGroup& group, const PrincipalIDs& members) = 0;
  virtual QVTransactionRef removeGroup(const QVGroup& group) = 0;
  virtual QVTransactionRef addPrincipals(const PrincipalIDs& principals, const QVGroup& group) = 0;
  virtual QVTransactionRef removePrincipals(const PrincipalIDs& principals, const QVGroup& group) = 0;
  virtual QVTransactionRef listMembers(const QVGroup& group) = 0;
  virtual QVTransactionRef groupExists(const QVGroup& group) = 0;
  virtual QVTransactionRef listGroupsForAccountNamed(std::string_view accountName) = 0;
};

/// Makes the calls through a storage session: to its host, as its member, in its mode and with its delegate. Without a
/// session, every call is null. One thread at a time may use it, and may drop it while transactions are under way.
///
/// While the setting `kQVSecurePrincipalManagement` is on, the four calls that send or fetch a password need a session
/// over HTTPS. On another, they log that and are null.
class ORVANE_EXPORT QVPrincipalManagementImpl final : public QVPrincipalManagement {
 public:
  explicit QVPrincipalManagementImpl(std::shared_ptr<QVVelloxSession> session) : _velloxSession(std::move(session)) {}

  void _setVelloxSession(std::shared_ptr<QVVelloxSession> session) { _velloxSession = std::move(session); }

  QVTransactionRef createSecondaryUserNamed(std::string_view name, const Password& password) override;
  QVTransactionRef removeSecondaryUserNamed(std::string_view name) override;
  QVTransactionRef lookupPasswordForSecondaryUserNamed(std::string_view name) override;
  QVTransactionRef resetPassword(const Password& password, std::string_view secondaryUserName) override;
  QVTransactionRef listSecondaryUsersForAccountNamed(std::string_view accountName) override;
  QVTransactionRef allSecondaryUserInfo() override;

  QVTransactionRef createGroup(const QVGroup& group, const PrincipalIDs& members) override;
  QVTransactionRef removeGroup(const QVGroup& group) override;
  QVTransactionRef addPrincipals(const PrincipalIDs& principals, const QVGroup& group) override;
  QVTransactionRef removePrincipals(const PrincipalIDs& principals, const QVGroup& group) override;
  QVTransactionRef listMembers(const QVGroup& group) override;
  QVTransactionRef groupExists(const QVGroup& group) override;
  QVTransactionRef listGroupsForAccountNamed(std::string_view accountName) override;

 private:
  std::string member() const;
  QVTransactionRef post(std::optional<Data> document, std::string_view path) const;
  QVTransactionRef postConfidentially(std::optional<Data> document) const;

  std::shared_ptr<QVVelloxSession> _velloxSession;
};

}  // namespace orvane
