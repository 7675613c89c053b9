// The member account: making it, and its own storage sessions.
#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/CredentialStore.h"
#include "platform/Preferences.h"
#include "src/Accounts/AccountInformation.h"
#include "src/Accounts/Configuration.h"

namespace orvane {
namespace {

constexpr char kQVAccountVelloxSessionKey[] = "QVAccountVelloxSession";
constexpr char kQVAccountSecureVelloxSessionKey[] = "QVAccountSecureVelloxSession";

constexpr char kSystemMemberKey[] = "BrakkenMember";
constexpr char kSystemPasswordService[] = "Brakken";

/// Serves a cached session in place of an account that has been dropped, and addresses the same disk.
class MemberIdentity final : public QVIdentityStore {
 public:
  explicit MemberIdentity(const QVIdentityStore& account) : QVIdentityStore(account) {}

  std::string managedName() const override { return name(); }
};

}  // namespace

std::shared_ptr<QVMemberAccount> QVMemberAccount::accountWithName(std::string name, std::optional<std::string> password,
                                                                  std::string applicationID) {
  if (!canBeMade(name, applicationID)) return nullptr;
  return std::shared_ptr<QVMemberAccount>(new QVMemberAccount(name, std::move(password), std::move(applicationID)));
}

QVMemberAccount::QVMemberAccount(const std::string& name, std::optional<std::string> password,
                                 std::string applicationID)
    : QVAccount(name, std::move(password), std::move(applicationID)),
      _information(std::make_unique<AccountInformation>(*this)) {}

QVMemberAccount::~QVMemberAccount() = default;

std::optional<std::string> QVMemberAccount::_orvaneAccountNameFromSystem() {
  synchronizePreferences();
  const Value name = preference(kSystemMemberKey);
  return name.ifString() && !name.asString().empty() ? std::optional(name.asString()) : std::nullopt;
}

std::optional<std::string> QVMemberAccount::_orvaneAccountPasswordFromSystem() {
  const auto name = _orvaneAccountNameFromSystem();
  return name ? storedPassword(kSystemPasswordService, *name) : std::nullopt;
}

std::shared_ptr<QVMemberAccount> QVMemberAccount::accountFromPreferencesWithApplicationID(std::string applicationID) {
  const auto name = _orvaneAccountNameFromSystem();
  auto password = name ? storedPassword(kSystemPasswordService, *name) : std::nullopt;
  if (!password || password->empty()) return nullptr;
  return accountWithName(*name, std::move(password), std::move(applicationID));
}

bool QVMemberAccount::matchesSystemCredentials() const {
  const auto own = password();
  return own && _orvaneAccountNameFromSystem() == name() && _orvaneAccountPasswordFromSystem() == own;
}

void QVMemberAccount::setIsSynchronous(bool isSynchronous) {
  const std::lock_guard lock(_cacheMutex);
  QVTransactionGenerator::setIsSynchronous(isSynchronous);
  for (const auto& [key, session] : _cachedSessions) session->setIsSynchronous(isSynchronous);
}

void QVMemberAccount::setTransactionDelegate(std::weak_ptr<QVTransactionDelegate> delegate) {
  const std::lock_guard lock(_cacheMutex);
  QVTransactionGenerator::setTransactionDelegate(delegate);
  for (const auto& [key, session] : _cachedSessions) session->setTransactionDelegate(delegate);
}

template <typename Make>
std::shared_ptr<QVVelloxSession> QVMemberAccount::cachedSession(std::string_view key, Make make) {
  const std::lock_guard lock(_cacheMutex);
  if (const auto cached = _cachedSessions.find(key); cached != _cachedSessions.end()) return cached->second;
  const std::shared_ptr<QVVelloxSession> session = make();
  if (!session) return nullptr;
  session->_releaseCredentials(std::make_shared<MemberIdentity>(*this));
  session->setIsSynchronous(isSynchronous());
  session->setTransactionDelegate(transactionDelegate());
  return _cachedSessions[key] = session;
}

std::shared_ptr<QVVelloxSession> QVMemberAccount::_velloxSession() {
  return cachedSession(kQVAccountVelloxSessionKey,
                       [this] { return QVVelloxSession::velloxSessionWithCredentials(shared_from_this()); });
}

std::shared_ptr<QVVelloxSession> QVMemberAccount::_secureVelloxSession() {
  return cachedSession(kQVAccountSecureVelloxSessionKey, [this] {
    return QVVelloxSession::_velloxSessionWithCredentials(shared_from_this(), name(), storageHost(),
                                                          servicePort("https"), "https");
  });
}

}  // namespace orvane
