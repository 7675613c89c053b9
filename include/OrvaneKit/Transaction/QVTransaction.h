#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <OrvaneKit/Transaction/QVTransactionGenerator.h>
#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/async/OrvaneKitTQOperation.h>

namespace orvane {

class OrvaneKitDAVRequest;
class RunLoopPort;

/// How far a transaction has come. The last three are final.
enum QVTransactionState : int {
  kQVTransactionPending = 1,
  kQVTransactionInProgress = 2,
  kQVTransactionSucceeded = 3,
  kQVTransactionAborted = 4,
  kQVTransactionFailed = 5,
};

/// The application's handle on one request: how far it has come, and how it ended.
///
///     const QVTransactionRef get = disk->getDataAtPath("/Documents/notes.txt");
///     if (get->isSuccessful()) show(get->result().asData());
///     else if (get->errorType() == kQVErrorNotFound) …
///
/// Any thread may call it, also while it runs. Dropping it does not stop an asynchronous request; `abort` does.
class ORVANE_EXPORT QVTransaction final : public std::enable_shared_from_this<QVTransaction> {
 public:
  using Handler = std::function<void(QVTransaction&)>;

  ~QVTransaction();

  QVTransactionState transactionState() const;

  /// Whether it has succeeded, failed or been aborted.
  bool isFinished() const { return _finished || _aborted; }

  /// Whether it has finished without an error, with no HTTP status or one of 2xx or 304, and with the result that its
  /// call promises. False while it runs, and after an abort.
  bool isSuccessful() const;

  /// Why it failed, as one of the `kQVError…` types; `kQVErrorNone` unless it has.
  int errorType() const;

  /// -1 when there is none.
  int httpStatusCode() const;

  /// What the call that made the transaction promises, or none. Some failures have a result too, which tells more.
  Value result() const;

  /// The reply's body as it came, for the requests that keep it; none until the request has ended.
  std::optional<Data> resultData() const;

  /// The length of the body that is being sent, or else received, and how much of it has been; -1 when unknown.
  std::int64_t contentLength() const;
  std::int64_t bytesTransferred() const;

  /// The path as the application knows it, and the request's method. Empty for a call that is not one request.
  std::string uri() const;
  std::string method() const;

  /// A UUID of its own.
  const std::string& transactionID() const { return _identifier; }
  const std::string& identifier() const { return _identifier; }

  /// Anything that the application wants to find again in its delegate.
  Value context() const { return _context.get(); }
  void setContext(Value context) { _context.set(std::move(context)); }

  /// Stops an asynchronous transaction and calls the delegate's `transactionAborted`, on the calling thread, before it
  /// returns; the delegate hears nothing more of it. Where there is a delegate, the loop of the thread that made the
  /// transaction is woken too, so that a `RunLoop::runUntil` there asks again. The server may have acted on the request
  /// all the same. Does nothing to a transaction whose end has come already.
  void abort();

  // The rest is for the issuers of transactions.

  /// A transaction that has not been dispatched. `request` may be null for one that is finished by hand.
  static QVTransactionRef _transactionWithRequest(std::shared_ptr<OrvaneKitTQOperation> request, bool synchronousFlag,
                                                  std::weak_ptr<QVTransactionDelegate> delegate = {});

  /// Runs the request to its end, or queues it. A second call does nothing.
  void _dispatch();

  /// Set these before dispatching. The pre-handler runs just before the request, on its thread. The post-handler runs
  /// there after it, unless the HTTP status was a failure. Neither lets an exception out; one that leaves the
  /// post-handler fails the transaction.
  void _setPreHandler(Handler handler) { _preHandler = std::move(handler); }
  void _setPostHandler(Handler handler) { _postHandler = std::move(handler); }
  void _performPreHandler();
  void _performPostHandler();

  void _setResult(Value result) { _result.set(std::move(result)); }
  Value _notes() const { return _issuerNotes.get(); }
  void _setNotes(Value notes) { _issuerNotes.set(std::move(notes)); }

  /// Makes `resultData` the result.
  void _setRawDataAccess(bool access) { _rawDataAccess = access; }

  /// Makes success need a result, result data or the status 304.
  void _setResultRequired(bool required) { _resultRequired = required; }

  /// Forcing success also finishes the transaction.
  bool _forceSuccess() const { return _force; }
  void _setForceSuccess(bool force);

  void _setUri(std::string uri) { _uriOverride.set(std::move(uri)); }
  void _setMethod(std::string method) { _methodOverride.set(std::move(method)); }

  /// The request's error, and its tracked flag.
  std::optional<OrvaneKitTQError> _error() const;
  void _setError(std::optional<OrvaneKitTQError> error);
  bool _isTracked() const { return _operation && _operation->_isTracked(); }
  void _setIsTracked(bool isTracked);

  /// Those of the request's error once the transaction has failed; else empty and -1.
  std::string _errorDomain() const;
  int _errorCode() const;

  /// Whether the status is 2xx, 304 or missing; and whether, besides, the request has no error.
  bool _statusCodeSuccessful() const;
  bool _receivedSuccessResponse() const { return !_error() && _statusCodeSuccessful(); }

  bool _transactionStarted() const { return _started; }
  bool _transactionFinished() const { return _finished; }
  bool _transactionAborted() const { return _aborted; }
  void _setTransactionStarted(bool started) { _started = started; }
  void _setTransactionAborted(bool aborted) { _aborted = aborted; }

  /// Finishing also drops the request's body.
  void _setTransactionFinished(bool finished);

  /// Has the creating thread's run loop call `handlePortMessage`, for an asynchronous transaction with a delegate.
  void _scheduleDelegateCallback();

  /// Tells the delegate, now, of the success or the failure.
  void handlePortMessage();

  void _logFailure() const;

  /// From the reply's headers; none when the header is missing or no date.
  std::optional<std::string> _headerWithName(std::string_view name) const;
  std::optional<Date> _serverSideDate() const;
  std::optional<Date> _lastModifiedDate() const;
  std::optional<Date> _creationDate() const;

  const std::shared_ptr<OrvaneKitTQOperation>& _request() const { return _operation; }

  /// The request, for a handler that knows its class.
  template <typename Request>
  Request& _requestAs() const {
    return dynamic_cast<Request&>(*_operation);
  }

  std::shared_ptr<QVTransactionDelegate> _delegate() const { return _weakDelegate.lock(); }
  const std::shared_ptr<RunLoopPort>& _listener() const { return _completionPort; }
  bool _isSynchronous() const { return _useSynchronous; }

  /// Whether the library has taken to keeping the transaction alive, as it does from dispatch to callback.
  bool _isBeingWatched() const { return _watched; }

 private:
  friend class MiddlemanDelegate;

  QVTransaction(std::shared_ptr<OrvaneKitTQOperation> request, bool synchronousFlag,
                std::weak_ptr<QVTransactionDelegate> delegate);

  void runSynchronously();
  void requestHasEnded();
  void finish();
  void _addToWatchList();
  void _removeFromWatchList();
  std::optional<OrvaneKitTQError> failure() const;

  const std::shared_ptr<OrvaneKitTQOperation> _operation;
  OrvaneKitDAVRequest* const _davRequest;  // The operation, when it is one.
  const std::weak_ptr<QVTransactionDelegate> _weakDelegate;
  const std::shared_ptr<RunLoopPort> _completionPort;
  const std::string _identifier;
  const bool _useSynchronous;
  const bool _isUpload;

  std::shared_ptr<TQNotificationDelegate> _responseHandler;
  Handler _preHandler;
  Handler _postHandler;

  Guarded<Value> _result;
  Guarded<Value> _context;
  Guarded<Value> _issuerNotes;
  Guarded<std::optional<std::string>> _uriOverride;
  Guarded<std::optional<std::string>> _methodOverride;
  std::atomic<std::int64_t> _droppedBodyLength = -1;

  std::atomic<bool> _started = false;
  std::atomic<bool> _requestIsDone = false;  // Until then, the request's readers belong to its own thread.
  std::atomic<bool> _finished = false;
  std::atomic<bool> _aborted = false;
  std::atomic<bool> _force = false;
  std::atomic<bool> _watched = false;
  std::atomic<bool> _rawDataAccess = false;
  std::atomic<bool> _resultRequired = false;

  // Decides between an abort and the launch, and between an abort and the end: whichever takes it first wins.
  std::recursive_mutex _raceMutex;
  bool _dispatched = false;  // Guarded by _raceMutex.
  bool _ending = false;      // Guarded by _raceMutex.
};

}  // namespace orvane
