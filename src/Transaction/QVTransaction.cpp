// The life of a transaction: making, dispatch, end, callback and abort.
#include <algorithm>
#include <utility>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Transaction/QVTransaction.h>
#include <OrvaneKit/platform/RunLoop.h>

#include "async/CommonErrors.h"
#include "async/LoggingExceptions.h"
#include "platform/ScopeExit.h"
#include "src/Support/ThreadSafeMutableDictionary.h"

namespace orvane {
namespace {

/// The watch list: the library's only hold on an asynchronous transaction, from its dispatch until its callback.
ThreadSafeMutableDictionary<QVTransactionRef>& _asyncTransactions() {
  static auto* const transactions = new ThreadSafeMutableDictionary<QVTransactionRef>;
  return *transactions;
}

/// The port on which the calling thread hears of the ends of all its transactions.
std::shared_ptr<RunLoopPort> completionPortOfThisThread() {
  thread_local RunLoopPort* known = nullptr;
  if (known) return std::static_pointer_cast<RunLoopPort>(known->shared_from_this());

  // A delegate must not run in the middle of a synchronous request, which may hold a lock that the delegate needs.
  // The operation library makes its private mode a common one when it starts up, so that has to happen first.
  OrvaneKitTQOperation::mainThread();
  const auto port = std::make_shared<RunLoopPort>();
  RunLoop::current().add(port, kRunLoopCommonModes);
  RunLoop::current().remove(port, OrvaneKitTQOperationRunLoopMode);

  known = port.get();
  Thread::atExit([port] {
    known = nullptr;
    port->invalidate();
  });
  return port;
}

bool sendsBody(const OrvaneKitDAVRequest* request) {
  constexpr std::string_view kMethods[] = {"PUT", "PROPPATCH", "POST", "QVCREATE", "QVINDEX"};
  return request && std::count(std::begin(kMethods), std::end(kMethods), request->method()) > 0;
}

}  // namespace

/// Stands between a request and its transaction, and turns the one's notifications into the other's steps.
class MiddlemanDelegate final : public TQNotificationDelegate {
 public:
  explicit MiddlemanDelegate(std::weak_ptr<QVTransaction> transaction) : _myTransaction(std::move(transaction)) {}

  void operationNotify(OrvaneKitTQOperation&, const Notification& notification) override {
    const bool isMark = notification.name == OrvaneKitTQMarkNotification;
    if (!isMark && notification.name != OrvaneKitTQOperationEndedNotification) return;
    const QVTransactionRef transaction = _myTransaction.lock();
    if (!transaction) return;

    if (isMark) transaction->_setTransactionStarted(true);
    if (transaction->_isSynchronous()) return;
    if (!isMark) {
      transaction->requestHasEnded();
    } else if (notification.userInfo[OrvaneKitTQMarkTagKey].integerValue() == kTQMarkStarted) {
      if (!_performedPreHandler.exchange(true)) transaction->_performPreHandler();
    }
  }

 private:
  const std::weak_ptr<QVTransaction> _myTransaction;
  std::atomic<bool> _performedPreHandler = false;
};

QVTransactionRef QVTransaction::_transactionWithRequest(std::shared_ptr<OrvaneKitTQOperation> request,
                                                        bool synchronousFlag,
                                                        std::weak_ptr<QVTransactionDelegate> delegate) {
  QVTransactionRef transaction(new QVTransaction(std::move(request), synchronousFlag, std::move(delegate)));
  transaction->_responseHandler = std::make_shared<MiddlemanDelegate>(transaction);
  if (transaction->_operation) transaction->_operation->setNotificationDelegate(transaction->_responseHandler);
  return transaction;
}

QVTransaction::QVTransaction(std::shared_ptr<OrvaneKitTQOperation> request, bool synchronousFlag,
                             std::weak_ptr<QVTransactionDelegate> delegate)
    : _operation(std::move(request)),
      _davRequest(dynamic_cast<OrvaneKitDAVRequest*>(_operation.get())),
      _weakDelegate(std::move(delegate)),
      _completionPort(synchronousFlag || _weakDelegate.expired() ? nullptr : completionPortOfThisThread()),
      _identifier(QVUtilities::_createGuid()),
      _useSynchronous(synchronousFlag),
      _isUpload(sendsBody(_davRequest)) {}

QVTransaction::~QVTransaction() = default;

void QVTransaction::_dispatch() {
  std::unique_lock lock(_raceMutex);
  if (!_operation || _finished || std::exchange(_dispatched, true)) return;
  if (_useSynchronous) {
    lock.unlock();
    runSynchronously();
  } else if (!_aborted) {
    _addToWatchList();
    _operation->async();
  }
}

void QVTransaction::runSynchronously() {
  _setTransactionStarted(true);
  _performPreHandler();
  try {
    _operation->dispatch();
    _operation->endOperationWithError(_operation->error());
  } catch (...) {
    logUncaughtException(*_operation);
    _operation->endOperationWithFailure();
  }
  finish();
}

void QVTransaction::requestHasEnded() {
  {
    const std::lock_guard lock(_raceMutex);
    _ending = !_aborted && !_finished;
    if (!_ending) return _removeFromWatchList();
  }
  finish();
  _scheduleDelegateCallback();
}

void QVTransaction::finish() {
  _requestIsDone = true;
  if (_statusCodeSuccessful()) _performPostHandler();
  _setTransactionFinished(true);
  if (!isSuccessful()) _logFailure();
}

void QVTransaction::_performPreHandler() {
  try {
    if (_preHandler && _operation) _preHandler(*this);
  } catch (...) {
    // A pre-handler only prepares the way. Whatever kept it from that shows in the request's own outcome.
  }
}

void QVTransaction::_performPostHandler() {
  try {
    if (_postHandler && _operation) _postHandler(*this);
  } catch (...) {
    // The reply was not understood, and may well have told of a failure.
    if (!_error()) _setError(generalError());
  }
}

void QVTransaction::_setTransactionFinished(bool finished) {
  if (finished && _davRequest) {
    if (const auto body = _davRequest->requestBodyData()) _droppedBodyLength = static_cast<std::int64_t>(body->size());
    _davRequest->setRequestBodyWithData(std::nullopt);
  }
  _finished = finished;
}

void QVTransaction::_setForceSuccess(bool force) {
  _force = force;
  if (force) _setTransactionFinished(true);
}

void QVTransaction::_scheduleDelegateCallback() {
  // The message takes the watch list's place, so that one which is refused, or dropped with its thread, leaves
  // nothing behind.
  QVTransactionRef self = shared_from_this();
  _removeFromWatchList();
  if (_completionPort) _completionPort->send([self = std::move(self)] { self->handlePortMessage(); });
}

void QVTransaction::handlePortMessage() {
  const auto delegate = _delegate();
  if (!delegate) return;
  const QVTransactionState state = transactionState();
  if (state == kQVTransactionSucceeded) delegate->transactionSuccessful(*this);
  if (state == kQVTransactionFailed) delegate->transactionHadError(*this);
}

void QVTransaction::abort() {
  const QVTransactionRef self = shared_from_this();
  {
    const std::lock_guard lock(_raceMutex);
    if (_finished || _ending || _aborted.exchange(true)) return;
  }
  if (_operation) _operation->abortOperation();
  // No callback follows on the thread that made the transaction, and a wait there for the end would never ask again.
  // Once the delegate has been told, an empty message wakes that thread's loop where a callback would have.
  const ScopeExit wakeTheCreatingThread([this] {
    if (_completionPort) _completionPort->send([] {});
  });
  if (const auto delegate = _delegate(); delegate && !_useSynchronous) delegate->transactionAborted(*this);
}

void QVTransaction::_addToWatchList() {
  _watched = true;
  _asyncTransactions().setObject(shared_from_this(), _identifier);
}

void QVTransaction::_removeFromWatchList() {
  if (_watched) _asyncTransactions().removeObjectForKey(_identifier);
}

}  // namespace orvane
