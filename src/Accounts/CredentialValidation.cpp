// The service has no call that only checks a member's credentials, so a query that needs them stands in for one.
#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "platform/HTTPStatus.h"

namespace orvane {
namespace {

/// The finished query, made a second time when the first failed for another reason than a refusal. Null without an
/// endpoint.
QVTransactionRef tryCredentials(QVMemberAccount& account) {
  const auto ask = [&account] { return account._queryAccountForKey(kQVDaysLeftUntilExpiration, true); };
  const QVTransactionRef first = ask();
  return first && !first->isSuccessful() && first->errorType() != kQVErrorNotAuthorized ? ask() : first;
}

class QVCredentialsRequest final : public OrvaneKitTQOperation {
 public:
  explicit QVCredentialsRequest(std::shared_ptr<QVMemberAccount> account) : _account(std::move(account)) {}

  void dispatch() override {
    const QVTransactionRef query = tryCredentials(*_account);
    if (!query) return endOperationWithFailure();
    if (query->httpStatusCode() == kStatusUnauthorized) {
      setDerivedResult(false);
      return endOperationWithError(std::nullopt);
    }
    if (query->isSuccessful() && query->result().isNumber()) setDerivedResult(true);
    setDerivedHttpStatusCode(query->httpStatusCode());
    endOperationWithError(query->_error());
  }

 private:
  const std::shared_ptr<QVMemberAccount> _account;
};

}  // namespace

int QVMemberAccount::validateCredentials() {
  const QVTransactionRef query = tryCredentials(*this);
  const bool isAnswered = query && query->isSuccessful();
  if ((isAnswered && !query->result().isNone()) || _hasPublicAccess()) return kQVCredentialsValid;
  return query && !isAnswered ? query->errorType() : kQVErrorGeneral;
}

QVTransactionRef QVMemberAccount::_credentialsAreValid() {
  return QVUtilities::_dispatchRequest(std::make_shared<QVCredentialsRequest>(shared_from_this()), isSynchronous(),
                                       transactionDelegate(), {}, {}, true);
}

bool QVMemberAccount::_hasPublicAccess() {
  const auto disk = QVVelloxSession::velloxSessionWithAccount(shared_from_this());
  if (!disk) return false;
  disk->_setDoCheckPreAuth(false);
  return disk->validateAccess() == kQVCredentialsValid && (!password() || disk->_hasPublicUsername());
}

}  // namespace orvane
