#pragma once

#include <map>
#include <mutex>
#include <vector>

#include <OrvaneKit/Accounts/QVAccount.h>
#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane {

class AccountInformation;
class OrvaneKitDAVSession;
class QVGroup;
class QVVelloxSession;

/// What the service can be asked about an account.
inline constexpr char kQVServicesAvailable[] = "servicesAvailable";
inline constexpr char kQVDaysLeftUntilExpiration[] = "daysLeftUntilExpiration";
inline constexpr char kQVUpgradeURL[] = "upgradeURL";
inline constexpr char kQVCanUpgrade[] = "canUpgrade";
inline constexpr char kQVGroupMemberships[] = "groupMemberships";

/// The keys of one group membership.
inline constexpr char kQVIsGroupOwner[] = "isOwner";
inline constexpr char kQVIsGroupWritable[] = "isWritable";
inline constexpr char kQVGroupName[] = "groupName";

/// The online disk, as the list of services names it.
inline constexpr char kQVVelloxService[] = "Vellox";

/// A member of the service, and what the service knows about the membership.
///
///     auto account = QVMemberAccount::accountFromPreferencesWithApplicationID("DEMO");
///     if (!account) account = QVMemberAccount::accountWithName(name, password, "DEMO");
///     if (account->validateCredentials() == kQVErrorNotAuthorized) …
///
/// Any thread may call it, and the application may drop it while its transactions are under way.
class ORVANE_EXPORT QVMemberAccount final : public QVAccount,
                                            public QVTransactionGenerator,
                                            public std::enable_shared_from_this<QVMemberAccount> {
 public:
  /// Null without a name, and unless `applicationID` has exactly four characters. Nothing is sent.
  static std::shared_ptr<QVMemberAccount> accountWithName(std::string name, std::optional<std::string> password,
                                                          std::string applicationID);
  ~QVMemberAccount() override;

  /// Always the name: a member manages no disk but its own.
  std::string managedName() const override { return name(); }

  /// The mode and the delegate also hold for the account's own storage sessions.
  void setIsSynchronous(bool isSynchronous) override;
  void setTransactionDelegate(std::weak_ptr<QVTransactionDelegate> delegate) override;
  std::shared_ptr<QVTransactionDelegate> delegate() const { return transactionDelegate(); }
  void setDelegate(std::weak_ptr<QVTransactionDelegate> delegate) { setTransactionDelegate(std::move(delegate)); }

  // ---- The member whom the system knows. The desktop may ask its user to unlock the password, and these wait. ----

  /// Null unless the system has both a name and a password, neither of them empty.
  static std::shared_ptr<QVMemberAccount> accountFromPreferencesWithApplicationID(std::string applicationID);
  bool matchesSystemCredentials() const;

  /// "BrakkenMember" in the preferences, as they are now.
  static std::optional<std::string> _orvaneAccountNameFromSystem();

  /// The Secret Service's item whose "service" is "Brakken" and whose "account" is that name.
  static std::optional<std::string> _orvaneAccountPasswordFromSystem();

  // ---- Account information. ----
  //
  // In either mode, an account's first query blocks while the client configuration is fetched. A query is null when
  // that names an endpoint without a host. A fault or an unreadable reply fails it; a reply that merely lacks what was
  // asked for succeeds without a result.

  /// The result is a list of names. In either mode, this blocks for `_hasPublicAccess`; with such access the
  /// transaction has succeeded with `kQVVelloxService` alone, and the delegate has been told, when the call returns.
  QVTransactionRef servicesAvailableForAccount();

  /// The result is an integer: 0 for a membership that has expired, and -1 when the service names no number.
  QVTransactionRef daysLeftUntilExpiration();

  /// The result is the integer 1 or 0.
  QVTransactionRef canUpgradeAccount();

  /// The result is a dictionary from the names of groups to their memberships. Null without a password.
  QVTransactionRef _groupMemberships();

  QVTransactionRef _queryAccountForKey(std::string_view key, bool synchronousFlag,
                                       std::weak_ptr<QVTransactionDelegate> delegate = {});

  /// `QVVelloxSession::_accountDetails` and `_domainInfo`, on the account's own session.
  QVTransactionRef _accountInfo();
  QVTransactionRef domainInfo();

  // ---- Secondary users and groups. `QVPrincipalManagement` tells how these fail, and when they are null. ----

  /// The result of each is a list.
  QVTransactionRef secondaryUserNames();
  QVTransactionRef groupNames();

  /// These four send or fetch passwords, and go over HTTPS unless the setting `kQVSecurePrincipalManagement` is off.
  QVTransactionRef createSecondaryUserWithName(std::string_view name, const std::optional<std::string>& password);
  QVTransactionRef resetPassword(const std::optional<std::string>& password, std::string_view secondaryUserName);
  QVTransactionRef _passwordForSecondaryUserNamed(std::string_view name);
  QVTransactionRef _secondaryUserInfo();

  QVTransactionRef removeSecondaryUserNamed(std::string_view name);

  /// The members are principal identifiers.
  QVTransactionRef createGroupWithName(std::string name, const std::vector<std::string>& members);
  QVTransactionRef removeGroupNamed(std::string name);

  /// Only names a group of this account. Nothing is sent.
  std::shared_ptr<QVGroup> groupNamed(std::string name);

  // ---- Checking the credentials. ----

  /// Blocks. Answers `kQVCredentialsValid` when the service knows the member or grants public access, and otherwise an
  /// error type.
  int validateCredentials();

  /// The result is true, or false when the service answers 401. Public access does not count.
  QVTransactionRef _credentialsAreValid();

  /// Blocks. Whether the credentials open the disk's Public folder, and no more than that.
  bool _hasPublicAccess();

  // ---- The service's web pages. All of these block. ----

  /// None when the membership cannot be upgraded, and when the query fails.
  std::optional<URL> accountUpgradeURL();
  void upgradeAccount() { _openPageInDefaultBrowser(accountUpgradeURL()); }

  /// The application's own sign-up page or else the general one, in the user's language or else in English. Failing
  /// all of these, the service's home page.
  static std::optional<URL> signUpURLWithApplicationID(const std::optional<std::string>& applicationID);
  static std::optional<URL> signUpURL() { return signUpURLWithApplicationID(std::nullopt); }

  /// Opens that page as `_openPageInDefaultBrowser` does.
  static void signUpNewMemberWithApplicationID(const std::optional<std::string>& applicationID);
  static void signUpNewMember() { signUpNewMemberWithApplicationID(std::nullopt); }

  /// Starts "xdg-open", and does not wait for it. False when that fails, and for all but http and https URLs.
  static bool _openPageInDefaultBrowser(const std::optional<URL>& url);

  // ---- For the library's own calls. ----

  /// The account's own storage sessions, made on first use: one like any other, and one over HTTPS to the storage
  /// host. They do not keep the account alive. Null while the disk URL is unusable.
  std::shared_ptr<QVVelloxSession> _velloxSession();
  std::shared_ptr<QVVelloxSession> _secureVelloxSession();

  /// The endpoints of the queries in XML-RPC and in property-list form.
  std::shared_ptr<OrvaneKitDAVSession> _infoSession();
  std::shared_ptr<OrvaneKitDAVSession> _infoSession2();

 private:
  QVMemberAccount(const std::string& name, std::optional<std::string> password, std::string applicationID);

  template <typename Make>
  std::shared_ptr<QVVelloxSession> cachedSession(std::string_view key, Make make);

  const std::unique_ptr<AccountInformation> _information;

  std::recursive_mutex _cacheMutex;  // Also held while the mode or the delegate changes, so that no session misses it.
  std::map<std::string_view, std::shared_ptr<QVVelloxSession>> _cachedSessions;  // Guarded by _cacheMutex.
};

/// The codes, such as "fr" or "pt-BR", of the languages that the preferences list under "TarvikLanguages"; "en" when
/// they list none. An entry that is neither a code nor the English name of a common language is left out.
ORVANE_EXPORT std::vector<std::string> FormattedLanguageList();

}  // namespace orvane
