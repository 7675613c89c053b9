// Running an operation as a transaction, and taking an operation's error from a transaction that it ran.
#include "src/Transaction/OperationDispatch.h"

#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Transaction/QVTransaction.h>

#include "async/CommonErrors.h"

namespace orvane {

QVTransactionRef QVUtilities::_dispatchRequest(std::shared_ptr<OrvaneKitTQOperation> request, bool synchronously,
                                               std::weak_ptr<QVTransactionDelegate> delegate,
                                               QVTransaction::Handler postHandler, Value notes, bool requiringResult) {
  if (!request) return nullptr;
  auto transaction = QVTransaction::_transactionWithRequest(std::move(request), synchronously, std::move(delegate));
  transaction->_setPostHandler(std::move(postHandler));
  transaction->_setResultRequired(requiringResult);
  transaction->_setNotes(std::move(notes));
  transaction->_dispatch();
  return transaction;
}

QVTransactionRef runNow(std::shared_ptr<OrvaneKitTQOperation> request) {
  return QVUtilities::_dispatchRequest(std::move(request), true, {}, {}, {}, false);
}

void _getRequestPostHandler(QVTransaction& transaction) {
  if (transaction._receivedSuccessResponse()) transaction._setResult(transaction.resultData());
}

OrvaneKitTQError QVUtilities::_deriveErrorFromTransaction(const QVTransaction* transaction,
                                                          OrvaneKitTQOperation* masterRequest) {
  if (transaction && !transaction->isSuccessful()) {
    if (masterRequest) masterRequest->setDerivedHttpStatusCode(transaction->httpStatusCode());
    if (auto error = transaction->_error()) return std::move(*error);
  }
  return generalError();
}

OrvaneKitTQError QVUtilities::_deriveErrorFromInfo(const Dictionary& info, OrvaneKitTQOperation* masterRequest) {
  return _deriveErrorFromTransaction(info[kQVReturnedTransactionKey].ifObject<QVTransaction>().get(), masterRequest);
}

}  // namespace orvane
