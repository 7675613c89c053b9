/*
 * Callers push launches into the waiting lines, and detached workers draw from them, run each
 * admitted operation and tell its group when it has ended. One recursive mutex guards the lines,
 * the running list and the worker count. Operations are collected under it but run or ended after
 * it is released, because their hooks and listeners may call back into the queue. The static
 * functions of the operation class at the end forward to the shared queue.
 */
#include "async/OperationQueue.h"

#include <algorithm>
#include <cerrno>

#include <OrvaneKit/InterThreadMessaging/InterThreadMessaging.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/platform/RunLoop.h>

#include "async/CommonErrors.h"
#include "async/LoggingExceptions.h"

namespace orvane {
namespace {

constexpr std::chrono::seconds kWorkerIdleTime(20);

/// Ends an operation that will never start. One listener that throws must not keep the others from their end.
void endUnstarted(OrvaneKitTQOperation& operation, std::optional<OrvaneKitTQError> error) {
  runLoggingExceptions(operation, [&] {
    // An end with a null error counts as success, so a missing error must go through the failure
    // path, which falls back to a general one.
    error ? operation.endOperationWithError(std::move(error)) : operation.endOperationWithFailure();
  });
}

}  // namespace

OperationQueue& OperationQueue::shared() {
  // Never destroyed, so that detached workers can still use it while the process exits.
  static auto* const queue = new OperationQueue;
  return *queue;
}

OperationQueue::OperationQueue() { _initCurrentThread(); }

void OperationQueue::_initCurrentThread() {
  RunLoop::current().addCommonMode(OrvaneKitTQOperationRunLoopMode);
  OrvaneKit_tq_prepareForInterThreadMessages();
}

void OperationQueue::push(Invocation invocation) {
  const auto operation = invocation.target;
  operation->markWithTag(kTQMarkQueued);

  Lock lock(_mutex);
  // The check shares a lock section with the append. A flag set later than this is followed by a
  // `pop` that finds the entry.
  if (operation->_abortRequested) return;  // Whoever aborts it will not find it here, and ends it.
  // Reaching the thread limit is harmless while at least one worker lives, since that one will get
  // to the entry.
  if (!_launchOneThread() && _workerCount == 0) {
    lock.unlock();
    return endUnstarted(*operation, posixError(EAGAIN));
  }
  _waiting.append(std::move(invocation));
  lock.unlock();
  _queueHasEntries.notify_one();
}

bool OperationQueue::pop(const OrvaneKitTQOperation& operation) {
  Lock lock(_mutex);
  const auto invocation = _waiting.take(operation);
  lock.unlock();
  // The invocation is still held here, after the unlock, so a last reference is not dropped under
  // the queue lock.
  return invocation.has_value();
}

void OperationQueue::unblock(const TQGroup* group) {
  const Lock lock(_mutex);
  std::size_t count = _waiting.unblock(group);
  if (count > 0) _queueHasEntries.notify_all();
  while (count > 0 && _launchOneThread()) --count;
}

void OperationQueue::endPending(const TQGroup* group, const OrvaneKitTQError& error) {
  std::vector<Invocation> pending;
  Lock lock(_mutex);
  const auto operations = _waiting.operations();
  // Walks backwards, so the youngest launch ends first. A null group selects them all.
  for (auto operation = operations.rbegin(); operation != operations.rend(); ++operation) {
    if (!group || (*operation)->operationGroup().get() == group) pending.push_back(*_waiting.take(**operation));
  }
  lock.unlock();
  for (const Invocation& invocation : pending) endUnstarted(*invocation.target, error);
}

std::vector<std::shared_ptr<OrvaneKitTQOperation>> OperationQueue::allOperations() {
  const Lock lock(_mutex);
  auto operations = _waiting.operations();
  operations.insert(operations.end(), _running.begin(), _running.end());
  return operations;
}

// Needs the queue lock.
bool OperationQueue::_launchOneThread() {
  if (_workerCount >= QVUtilities::_threadMax()) return false;
  if (!Thread::detach("OrvaneKit", [this] { _workerThread(); })) return false;
  // A new worker first needs the queue lock, which the caller holds, so it cannot count itself out
  // before it is counted in.
  ++_workerCount;
  return true;
}

void OperationQueue::_workerThread() {
  _initCurrentThread();
  Lock lock(_mutex);
  do {
    _queueHasEntries.wait_for(lock, kWorkerIdleTime, [this] { return !_waiting.queueIsEmpty(); });
  } while (_dispatchNextOperationInQueue(lock));
  // Still in the lock section that found nothing to do, so `push` cannot rely on a worker that has
  // decided to leave.
  --_workerCount;
}

// False, without ever having let go of the lock, when there was nothing to do.
bool OperationQueue::_dispatchNextOperationInQueue(Lock& lock) {
  std::vector<Invocation> failed;
  auto admitted = _waiting.takeNextAdmitted(failed);
  if (!admitted && failed.empty()) return false;
  if (admitted) {
    // Thread and running list are set before the lock is released. An abort that no longer finds
    // the entry waiting therefore finds the worker to notify.
    admitted->invocation.target->_setCurrentThread(Thread::current());
    _running.push_back(admitted->invocation.target);
  }

  lock.unlock();
  // The exchange empties `failed`, so these operations are released before the lock is taken
  // again.
  for (const Invocation& invocation : std::exchange(failed, {})) endUnstarted(*invocation.target, std::nullopt);
  if (admitted) run(*std::exchange(admitted, std::nullopt));
  lock.lock();
  return true;
}

void OperationQueue::run(WaitingOperations::Admitted admitted) {
  const auto& operation = admitted.invocation.target;
  operation->runOnWorker(admitted.invocation.message);

  const Lock lock(_mutex);
  // This is the group that admitted the operation, even if the operation has been given another
  // since.
  if (admitted.group) admitted.group->operationHasEnded(*operation);
  // `admitted` still holds a reference, so the erasure does not destroy the operation under the
  // lock.
  _running.erase(std::find(_running.begin(), _running.end(), operation));
}

Thread OrvaneKitTQOperation::mainThread() { return OperationQueue::shared().mainThread(); }

void OrvaneKitTQOperation::lockOperations() { OperationQueue::shared().lock(); }

void OrvaneKitTQOperation::unlockOperations() { OperationQueue::shared().unlock(); }

void OrvaneKitTQOperation::pushInvocation(Invocation invocation) {
  OperationQueue::shared().push(std::move(invocation));
}

bool OrvaneKitTQOperation::popOperation(const OrvaneKitTQOperation& operation) {
  return OperationQueue::shared().pop(operation);
}

void OrvaneKitTQOperation::unblockAllOperationsForGroup(const TQGroup* group) {
  OperationQueue::shared().unblock(group);
}

void OrvaneKitTQOperation::endAllPendingOperationsOfGroup(const TQGroup* group, const OrvaneKitTQError& error) {
  OperationQueue::shared().endPending(group, error);
}

}  // namespace orvane
