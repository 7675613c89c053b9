// Launching an operation, ending it, and its notifications.
#include <OrvaneKit/InterThreadMessaging/InterThreadMessaging.h>
#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/async/OrvaneKitTQOperation.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/RunLoop.h>

#include "async/CommonErrors.h"
#include "async/LoggingExceptions.h"
#include "async/OperationQueue.h"
#include "platform/ScopeExit.h"

namespace orvane {
namespace {

// Delivers on the thread that launched the operation if that is another one, and otherwise, or
// when that thread cannot be reached, right here.
void postOnDefaultCenter(const Notification& notification, Thread baseThread) {
  if (baseThread && baseThread != Thread::current()) {
    try {
      return OrvaneKit_tq_postNotification(notification, baseThread);
    } catch (const InvalidArgumentException&) {
      // That thread has ended, or never listened. The operation must not fail, nor its end get lost, for that.
    }
  }
  NotificationCenter::defaultCenter().postNotification(notification);
}

}  // namespace

// Makes sure the queue exists. The thread that first gets here, unless the queue was used before,
// becomes its main thread.
OrvaneKitTQOperation::OrvaneKitTQOperation() { OperationQueue::shared(); }

// The operation must already be owned by a `shared_ptr`, or `shared_from_this` throws.
void OrvaneKitTQOperation::async(Message message) {
  auto self = shared_from_this();
  _placement.with([&](Placement& placement) {
    resetOperation();  // Under the mutex, so that no thread takes the new launch for the last one going on.
    // An operation launched this way before is its own main one and keeps its lock, which other
    // threads may be holding. After a run as a child it held the lock of its parent's tree, so it
    // gets a new one.
    const bool ownsTreeLock = placement.main.lock() == self;
    placement = {.baseThread = Thread::current(),
                 .main = self,
                 .treeLock = ownsTreeLock ? placement.treeLock : std::make_shared<std::recursive_mutex>()};
  });
  pushInvocation({std::move(self), std::move(message)});
}

// Runs the operation to its return on the calling thread, as the current child of `parent`.
// Exceptions from its work do not pass to the parent's code but become this operation's failure.
void OrvaneKitTQOperation::syncFor(OrvaneKitTQOperation& parent, Message message) {
  const auto self = shared_from_this();
  const Placement above = parent._placement.get();
  resetOperation();
  // Thread, main operation and tree lock are the parent's, so events reach the same worker and the
  // whole tree is locked as one. There is no base thread, since notifications of a child go to its
  // parent.
  _placement.set({.currentThread = above.currentThread,
                  .parent = parent.shared_from_this(),
                  .main = above.main,
                  .treeLock = above.treeLock});

  parent._setCurrentChildOperation(self);
  // Runs on exceptions too. Otherwise a later abort would descend into a child that is no longer
  // at work.
  const ScopeExit detach([&] {
    _setCurrentThread({});
    parent._setCurrentChildOperation({});
  });
  try {
    perform(message);
  } catch (...) {
    logUncaughtException(*this);
    endOperationWithFailure();
  }
}

void OrvaneKitTQOperation::runOnWorker(const Message& message) {
  // Once it has ended, the operation may be launched anew at any moment, and is then another worker's.
  const auto isStillOurs = [this] { return operationThread() == Thread::current(); };

  runningOnThisThread() = this;
  const bool completed = runLoggingExceptions(*this, [&] {
    markWithTag(kTQMarkStarted);
    // Listeners to the mark may have ended the operation, or even launched it anew.
    if (isStillOurs()) perform(message);
    // Returning from its work ends an operation that is not run-loop based, successfully if no
    // error was set meanwhile. A run-loop based one has to end itself.
    if (!isRunLoopBased() && isStillOurs()) endOperationWithError(error());
  });
  if (!completed && isStillOurs()) runLoggingExceptions(*this, [this] { endOperationWithFailure(); });
  runningOnThisThread() = nullptr;

  // Matters for an operation that returned without ending, because an end has already cleared the
  // thread.
  if (isStillOurs()) _setCurrentThread({});
  // Handles what was sent to this thread while it still had the operation, before the worker turns
  // to another one.
  runLoggingExceptions(*this, [] { RunLoop::current().runPending(OrvaneKitTQOperationRunLoopMode); });
}

void OrvaneKitTQOperation::perform(const Message& message) {
  // An abort may have been requested before the work began, in which case the message must not run
  // at all.
  if (abortIfRequested() || hasEnded()) return;
  message ? message() : dispatch();
}

void OrvaneKitTQOperation::resetOperation() {
  setError(std::nullopt);
  _operationAborted = false;
  _abortRequested = false;
  _currentMark = kTQMarkFresh;
  _operationEnded = false;  // Last, since it lets an abort in, whose flags must then stay.
}

// Only the first end of a launch takes effect. Later calls return early, so the error stays and
// hooks and listeners are not run twice.
void OrvaneKitTQOperation::endOperationWithError(std::optional<OrvaneKitTQError> error) {
  const bool succeeded = !error;
  std::weak_ptr<RunLoop> waitingLoop;
  {
    // The tree lock is taken before the placement mutex and released before the hooks, which may
    // run for long or take locks themselves.
    const auto treeLock = lockTree();
    const bool isFirstEnd = _placement.with([&](Placement& placement) {
      if (hasEnded()) return false;
      setError(std::move(error));
      _operationEnded = true;
      // From here on the worker no longer regards the operation as its own.
      placement.currentThread = {};
      waitingLoop = placement.waitingLoop;
      return true;
    });
    if (!isFirstEnd) return;
  }
  // On its own thread the wait returns anyway, as soon as the source that brought the end does.
  if (const auto loop = waitingLoop.lock(); loop && loop.get() != &RunLoop::current()) loop->wakeUp();

  // Runs only after a success, whereas `postOperation` follows every first end. If this hook
  // throws, the operation has an error by the time listeners hear of the end.
  if (succeeded) runHookAtEnd(&OrvaneKitTQOperation::finalizeOperation);
  runHookAtEnd(&OrvaneKitTQOperation::postOperation);

  // What listeners do about the end is no longer this operation's work, so its abort does not stop them.
  OrvaneKitTQOperation* const running = runningOnThisThread();
  const ScopeExit resume([running] { runningOnThisThread() = running; });
  if (running == this) runningOnThisThread() = nullptr;
  notifyWithName(OrvaneKitTQOperationEndedNotification);
}

// Keeps an error that was set earlier; the general one only prevents the end from passing for a
// success.
void OrvaneKitTQOperation::endOperationWithFailure() { endOperationWithError(error().value_or(generalError())); }

void OrvaneKitTQOperation::runHookAtEnd(void (OrvaneKitTQOperation::*hook)()) {
  try {
    (this->*hook)();
  } catch (...) {
    logUncaughtException(*this);
    // The earlier error is the cause, so a failing hook does not replace it.
    if (!error()) setError(generalError());
  }
}

void OrvaneKitTQOperation::markWithTag(int tag, bool notify) {
  _currentMark = tag;
  if (notify) notifyWithName(OrvaneKitTQMarkNotification, {{OrvaneKitTQMarkTagKey, tag}});
}

void OrvaneKitTQOperation::notifyWithName(std::string name, Dictionary infos) {
  const auto parent = parentOperation();
  // The end of a child is not announced, and the end of any other operation is, even a silent one.
  // Silence suppresses only the remaining notifications.
  if (name == OrvaneKitTQOperationEndedNotification ? parent != nullptr : isSilent()) return;

  // Gives a null sender instead of throwing when no `shared_ptr` owns the operation.
  const Notification notification = {std::move(name), weak_from_this().lock(), std::move(infos)};
  if (parent) {
    parent->handleNotificationOfChildOperation(*this, notification);
  } else if (const auto delegate = notificationDelegate()) {
    delegate->operationNotify(*this, notification);
  } else {
    postOnDefaultCenter(notification, baseThread());
  }
}

Value OrvaneKitTQOperation::infoForKey(std::string_view key) const {
  return _privateInfos.with([key](const Dictionary& infos) { return infos[key]; });
}

void OrvaneKitTQOperation::setInfo(Value info, std::string key) {
  const Value replaced = infoForKey(key);  // Outlives the lock, since its destructor may be anybody's code.
  _privateInfos.with([&](Dictionary& infos) { infos.set(std::move(key), std::move(info)); });
}

std::string OrvaneKitTQOperation::description() const {
  return concat("<OrvaneKitTQOperation ", pointerText(this), '>');
}

std::shared_ptr<OrvaneKitTQOperation> OrvaneKitTQOperation::parentOperation() const {
  return _placement.with([](const Placement& placement) { return placement.parent.lock(); });
}

std::shared_ptr<OrvaneKitTQOperation> OrvaneKitTQOperation::mainOperation() const {
  return _placement.with([](const Placement& placement) { return placement.main.lock(); });
}

std::shared_ptr<OrvaneKitTQOperation> OrvaneKitTQOperation::_currentChildOperation() const {
  return _placement.with([](const Placement& placement) { return placement.currentChild.lock(); });
}

Thread OrvaneKitTQOperation::operationThread() const {
  return _placement.with([](const Placement& placement) { return placement.currentThread; });
}

Thread OrvaneKitTQOperation::baseThread() const {
  return _placement.with([](const Placement& placement) { return placement.baseThread; });
}

void OrvaneKitTQOperation::_setCurrentThread(Thread thread) {
  _placement.with([thread](Placement& placement) { placement.currentThread = thread; });
}

// Changed under the tree lock, so the child stays the same for whoever holds `lockOperation`.
void OrvaneKitTQOperation::_setCurrentChildOperation(std::weak_ptr<OrvaneKitTQOperation> child) {
  const auto treeLock = lockTree();
  _placement.with([&child](Placement& placement) { placement.currentChild = std::move(child); });
}

std::unique_lock<std::recursive_mutex> OrvaneKitTQOperation::lockTree() {
  // Only the pointer is fetched under the placement mutex. Locking the tree in there would reverse
  // the order used when an operation ends and could deadlock.
  auto* const mutex = _placement.with([](const Placement& placement) { return placement.treeLock.get(); });
  // Before the first launch there is no tree lock, and the result owns nothing.
  return mutex ? std::unique_lock(*mutex) : std::unique_lock<std::recursive_mutex>();
}

// `release` gives up ownership without unlocking, so the same thread must call `unlockOperation`
// once for each call.
void OrvaneKitTQOperation::lockOperation() { lockTree().release(); }

void OrvaneKitTQOperation::unlockOperation() {
  // The copied pointer keeps the mutex alive until it is unlocked.
  if (const auto mutex = _placement.get().treeLock) mutex->unlock();
}

// Answers a reference, so callers also assign through it. Each thread has its own slot, null at
// first.
OrvaneKitTQOperation*& OrvaneKitTQOperation::runningOnThisThread() {
  thread_local OrvaneKitTQOperation* operation = nullptr;
  return operation;
}

}  // namespace orvane
