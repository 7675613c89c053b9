#pragma once

#include <atomic>
#include <memory>

#include <OrvaneKit/platform/Export.h>
#include <OrvaneKit/platform/Guarded.h>

namespace orvane {

class QVTransaction;

/// What every call to the service answers. It is null only where the call's comment says so.
using QVTransactionRef = std::shared_ptr<QVTransaction>;

/// Hears of the end of asynchronous transactions: exactly one call for each.
///
/// The first two are made on the thread that made the transaction, when that thread runs its `RunLoop`, and never
/// from within a synchronous call of the library. What they throw leaves that run of the loop.
class ORVANE_EXPORT QVTransactionDelegate {
 public:
  virtual ~QVTransactionDelegate() = default;

  virtual void transactionSuccessful(QVTransaction&) {}
  virtual void transactionHadError(QVTransaction&) {}

  /// Called from within `QVTransaction::abort`, on the thread that aborts. The thread that made the transaction gets
  /// no call, but its loop is woken, so that a wait there for the end asks again.
  virtual void transactionAborted(QVTransaction&) {}
};

/// Something that issues transactions. Each takes the mode and the delegate as they are when it is made.
class ORVANE_EXPORT QVTransactionGenerator {
 public:
  virtual ~QVTransactionGenerator() = default;

  /// A synchronous call runs on the calling thread and answers a finished transaction. An asynchronous one, which is
  /// the default, answers at once and runs on a worker.
  virtual bool isSynchronous() const { return _synchronous; }
  virtual void setIsSynchronous(bool isSynchronous) { _synchronous = isSynchronous; }

  /// The delegate is not kept alive: once it is gone, nobody is called.
  virtual std::shared_ptr<QVTransactionDelegate> transactionDelegate() const { return _delegate.get().lock(); }
  virtual void setTransactionDelegate(std::weak_ptr<QVTransactionDelegate> delegate) {
    _delegate.set(std::move(delegate));
  }

 private:
  std::atomic<bool> _synchronous = false;
  Guarded<std::weak_ptr<QVTransactionDelegate>> _delegate;
};

}  // namespace orvane
