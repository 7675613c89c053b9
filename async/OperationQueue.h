#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "async/WaitingOperations.h"

namespace orvane {

/// The process's one queue of operations, and the workers that serve it. Workers are started on demand and end when
/// they have been idle for a while. Any thread may call it.
///
/// The queue lock is held for calls into groups and for the mark of a blocked operation. Operations are run, ended and
/// released without it, so it is never held while a tree lock is taken.
class OperationQueue {
 public:
  using Invocation = OrvaneKitTQOperation::Invocation;

  /// The first call also prepares the calling thread as workers are prepared.
  static OperationQueue& shared();

  Thread mainThread() const { return _mainThread; }

  /// The queue lock. It is recursive, since a group re-admits operations from within a call of the queue's.
  void lock() { _mutex.lock(); }
  void unlock() { _mutex.unlock(); }

  void push(Invocation invocation);
  bool pop(const OrvaneKitTQOperation& operation);
  void unblock(const TQGroup* group);
  void endPending(const TQGroup* group, const OrvaneKitTQError& error);

  /// Those that wait, then those that run.
  std::vector<std::shared_ptr<OrvaneKitTQOperation>> allOperations();

 private:
  using Lock = std::unique_lock<std::recursive_mutex>;

  OperationQueue();

  static void _initCurrentThread();
  bool _launchOneThread();
  void _workerThread();
  bool _dispatchNextOperationInQueue(Lock& lock);
  void run(WaitingOperations::Admitted admitted);

  const Thread _mainThread = Thread::current();

  std::recursive_mutex _mutex;
  std::condition_variable_any _queueHasEntries;
  WaitingOperations _waiting;                                   // Guarded by _mutex.
  std::vector<std::shared_ptr<OrvaneKitTQOperation>> _running;  // Guarded by _mutex.
  int _workerCount = 0;                                         // Guarded by _mutex.
};

}  // namespace orvane
