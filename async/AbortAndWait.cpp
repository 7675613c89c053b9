// Aborting an operation, and the wait in which a running one hears of it.
//
// An abort is first claimed, by a flag that only one caller can set, and then delivered. The flag keeps the operation
// from starting anything new; the delivery ends it, or wakes the worker that will.
#include <OrvaneKit/InterThreadMessaging/InterThreadMessaging.h>
#include <OrvaneKit/async/OrvaneKitTQOperation.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/RunLoop.h>

#include "async/LoggingExceptions.h"
#include "async/OperationQueue.h"
#include "platform/ScopeExit.h"

namespace orvane {
namespace {

OrvaneKitTQError timeOutError(std::uint32_t seconds) {
  return {OrvaneKitTQErrorDomain,
          kTQErrorTimedOut,
          {{OrvaneKitTQLocalizedDescriptionKey, "Async Operation timed out"}, {OrvaneKitTQTimeOutLengthKey, seconds}}};
}

}  // namespace

void OrvaneKitTQOperation::abortOperation() {
  if (claimAbort()) deliverAbort();
}

void OrvaneKitTQOperation::abortAllOperations() {
  std::vector<std::shared_ptr<OrvaneKitTQOperation>> operations;
  std::vector<OrvaneKitTQOperation*> claimed;
  {
    const std::lock_guard lock(OperationQueue::shared());
    operations = OperationQueue::shared().allOperations();
    for (const auto& operation : operations) {
      if (operation->claimAbort()) claimed.push_back(operation.get());
    }
  }
  for (OrvaneKitTQOperation* operation : claimed) {
    runLoggingExceptions(*operation, [operation] { operation->deliverAbort(); });
  }
}

bool OrvaneKitTQOperation::claimAbort() {
  return !hasEnded() && isAsync() && operationCanAbort() && !_abortRequested.exchange(true);
}

void OrvaneKitTQOperation::deliverAbort() {
  const auto self = shared_from_this();
  popOperation(*this);
  sendEventToThread(_tq_abortEvent());
}

void OrvaneKitTQOperation::sendEventToThread(const Event& event) {
  auto handle = [self = shared_from_this(), event] {
    // An abort that arrives after the operation has been launched anew was meant for the earlier launch.
    if (event != _tq_abortEvent() || self->_abortRequested) self->_handleEventRecursively(event);
  };
  // A worker lets go of its operation under this mutex, so it is still there to receive.
  const bool isIdle = _placement.with([&](const Placement& placement) {
    if (hasEnded()) return false;
    if (event == _tq_abortEvent()) _abortRequested = true;
    if (!placement.currentThread) return true;
    OrvaneKit_tq_performSelector(handle, placement.currentThread);
    return false;
  });
  if (isIdle) handle();
}

void OrvaneKitTQOperation::_handleEventRecursively(const Event& event) {
  if (handleEventInThread(event)) return;
  if (const auto child = _currentChildOperation()) child->_handleEventRecursively(event);
}

bool OrvaneKitTQOperation::handleEventInThread(const Event& event) {
  if (event != _tq_abortEvent()) return false;
  std::shared_ptr<OrvaneKitTQOperation> deepest = shared_from_this();
  while (auto child = deepest->_currentChildOperation()) deepest = std::move(child);
  deepest->abortWithAncestors();
  return true;
}

void OrvaneKitTQOperation::abortWithAncestors() {
  if (!operationWasAborted()) operationWillAbort();
  operationHasAborted();
  for (auto ancestor = parentOperation(); ancestor; ancestor = ancestor->parentOperation()) {
    ancestor->operationHasAborted();
  }
}

void OrvaneKitTQOperation::operationHasAborted() {
  if (!_operationAborted.exchange(true)) endOperationWithError(error().value_or(OrvaneKitTQAbortError()));
}

bool OrvaneKitTQOperation::currentOperationWasAborted() {
  const OrvaneKitTQOperation* const running = runningOnThisThread();
  return running && (running->_abortRequested || running->operationWasAborted());
}

bool OrvaneKitTQOperation::abortIfRequested() {
  const bool runningWasAborted = currentOperationWasAborted();
  bool requested = runningWasAborted || _abortRequested;
  for (auto ancestor = parentOperation(); ancestor && !requested; ancestor = ancestor->parentOperation()) {
    requested = ancestor->_abortRequested;
  }
  if (!requested) return false;

  abortWithAncestors();
  // A credential probe or an inner transaction is nobody's child, yet the operation that it serves must end too.
  if (runningWasAborted) runningOnThisThread()->handleEventInThread(_tq_abortEvent());
  return true;
}

void OrvaneKitTQOperation::runOperationWithTimeOut(std::uint32_t seconds) {
  if (!isRunLoopBased()) {
    throw InternalInconsistencyException(
        "Can't call runOperationWithTimeOut if operation is not declared as run-loop based", "runOperationWithTimeOut",
        "async/TQOperation", 1000);
  }
  RunLoop& loop = RunLoop::current();
  _placement.with([&](Placement& placement) { placement.waitingLoop = loop.weak_from_this(); });

  // Whoever hears of the end may launch the operation anew before this thread looks again. That replaces the placement.
  const auto waitsHere = [&loop](const Placement& placement) { return placement.waitingLoop.lock().get() == &loop; };
  const auto isUnfinished = [&] { return !hasEnded() && _placement.with(waitsHere); };
  const ScopeExit stopWaiting([&] {
    _placement.with([&](Placement& placement) {
      if (waitsHere(placement)) placement.waitingLoop.reset();
    });
  });

  const RunLoop::Seconds step = seconds == 0 ? RunLoop::kForever : RunLoop::Seconds(seconds);
  try {
    while (isUnfinished() && !abortIfRequested()) {
      if (!loop.runInMode(OrvaneKitTQOperationRunLoopMode, step)) endOperationWithError(timeOutError(seconds));
    }
  } catch (...) {
    if (isUnfinished()) endOperationWithFailure();
    throw;
  }
}

}  // namespace orvane
