#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/async/OrvaneKitTQError.h>
#include <OrvaneKit/async/OrvaneKitTQEvent.h>
#include <OrvaneKit/platform/Guarded.h>
#include <OrvaneKit/platform/NotificationCenter.h>
#include <OrvaneKit/platform/Thread.h>

namespace orvane {

/// The run-loop mode in which operations wait.
inline constexpr char OrvaneKitTQOperationRunLoopMode[] = "OrvaneTQOperationRunLoopMode";

/// Notifications of an operation. Their object is the operation, as an `OrvaneKitTQOperation`.
inline constexpr char OrvaneKitTQOperationEndedNotification[] = "OrvaneTQOperationEndedNotification";
inline constexpr char OrvaneKitTQMarkNotification[] = "OrvaneTQMarkNotification";
inline constexpr char OrvaneKitTQMarkTagKey[] = "TQMarkTagKey";
inline constexpr char OrvaneKitTQProgressCurrentKey[] = "TQProgressCurrentKey";
inline constexpr char OrvaneKitTQProgressTotalKey[] = "TQProgressTotalKey";

/// The marks that every operation passes. Those above 0 are a subclass's own.
inline constexpr int kTQMarkFresh = 0;
inline constexpr int kTQMarkStarted = -2;
inline constexpr int kTQMarkQueued = -3;
inline constexpr int kTQMarkBlocked = -4;

class OrvaneKitTQOperation;
class RunLoop;

/// Limits how many queued operations run at once. It is called with the queue lock held.
class ORVANE_EXPORT TQGroup {
 public:
  virtual ~TQGroup() = default;

  /// True admits the operation now. False blocks it until `OrvaneKitTQOperation::unblockAllOperationsForGroup`.
  virtual bool operationShouldBeLaunchedNow(OrvaneKitTQOperation& operation) = 0;

  /// Called once for each admitted operation, after it has run.
  virtual void operationHasEnded(OrvaneKitTQOperation& operation) = 0;

  /// True when the group would refuse any operation now. The queue then blocks a long line without asking for each.
  virtual bool isFull() const { return false; }
};

/// Receives the notifications of a top-level operation, on whichever thread raises them.
class ORVANE_EXPORT TQNotificationDelegate {
 public:
  virtual ~TQNotificationDelegate() = default;

  virtual void operationNotify(OrvaneKitTQOperation& operation, const Notification& notification) = 0;
};

/// One piece of work that runs on a worker thread or inline, reports its stages, can be aborted, and ends exactly once.
/// Every request of the library is an operation.
///
/// Operations live in `shared_ptr`s. Set the group and the delegate, then launch with `async` or `syncFor`, or call
/// `dispatch` to run on the calling thread. Any thread may abort an operation and read its state.
class ORVANE_EXPORT OrvaneKitTQOperation : public std::enable_shared_from_this<OrvaneKitTQOperation> {
 public:
  /// The call that does an operation's work. An empty one stands for `dispatch`.
  using Message = std::function<void()>;
  using Event = std::shared_ptr<const OrvaneKitTQEvent>;

  /// A message that waits for a worker, and keeps its operation alive.
  struct Invocation {
    std::shared_ptr<OrvaneKitTQOperation> target;
    Message message;
  };

  OrvaneKitTQOperation();
  virtual ~OrvaneKitTQOperation() = default;

  // Launching. Each launch resets the operation. A message that throws is logged, and ends the operation with its own
  // error or else with `kQVErrorGeneral`.

  /// Queues `message` for a worker. When it returns there, the operation is ended unless it is run-loop based.
  void async(Message message = {});

  /// Performs `message` now, as the running child of `parent`. A child is seen by no group and reports no end.
  void syncFor(OrvaneKitTQOperation& parent, Message message = {});

  /// Does the work and ends the operation. This one has no work.
  virtual void dispatch() { endOperationWithError(error()); }

  void resetOperation();

  // Ending.

  /// Sets the error (none is success), finalizes and sends the end notification. Later calls change nothing.
  virtual void endOperationWithError(std::optional<OrvaneKitTQError> error);

  /// Ends the operation with its own error, or else with `kQVErrorGeneral`.
  void endOperationWithFailure();

  bool hasEnded() const { return _operationEnded; }

  /// Ends a waiting operation now, on this thread, and a running one soon, on its worker; either starts no further
  /// request. Does nothing to an operation that has ended or was not launched asynchronously.
  void abortOperation();
  bool operationWasAborted() const { return _operationAborted; }

  /// Whether the calling thread is a worker whose operation has been aborted. Requests made on the way of such an
  /// operation fail for that reason alone, so nothing should be concluded from them.
  static bool currentOperationWasAborted();

  /// Has `handleEventInThread` called on the thread that runs the operation, or now when it is not running.
  void sendEventToThread(const Event& event);

  // What the operation has to show.

  std::optional<OrvaneKitTQError> error() const { return _error.get(); }
  void setError(std::optional<OrvaneKitTQError> error) { _error.set(std::move(error)); }

  Value derivedResult() const { return _derivedResult.get(); }
  void setDerivedResult(Value result) { _derivedResult.set(std::move(result)); }

  /// -1 when there is none.
  int derivedHttpStatusCode() const { return _derivedHttpStatusCode; }
  void setDerivedHttpStatusCode(int status) { _derivedHttpStatusCode = status; }

  Value infoForKey(std::string_view key) const;
  void setInfo(Value info, std::string key);
  void removeInfoForKey(std::string_view key) { setInfo({}, std::string(key)); }

  virtual std::int64_t operationProgress() const { return 0; }
  virtual std::int64_t operationTotal() const { return 0; }
  virtual std::string description() const;

  // Notifications. A child's go to its parent, a top-level operation's to its delegate. Without a delegate they are
  // posted on the default centre: by the thread that called `async` when that can receive messages, else at once.

  void markWithTag(int tag, bool notify = true);
  int currentMark() const { return _currentMark; }
  void notifyWithName(std::string name, Dictionary infos = {});

  /// A silent operation reports nothing but its end.
  bool isSilent() const { return _silent; }
  void setSilent(bool silent) { _silent = silent; }

  std::shared_ptr<TQNotificationDelegate> notificationDelegate() const { return _notificationDelegate.get().lock(); }
  void setNotificationDelegate(std::weak_ptr<TQNotificationDelegate> delegate) {
    _notificationDelegate.set(std::move(delegate));
  }

  // Its place among the others.

  std::shared_ptr<TQGroup> operationGroup() const { return _group.get(); }
  void setOperationGroup(std::shared_ptr<TQGroup> group) { _group.set(std::move(group)); }

  std::shared_ptr<OrvaneKitTQOperation> parentOperation() const;
  std::shared_ptr<OrvaneKitTQOperation> mainOperation() const;
  std::shared_ptr<OrvaneKitTQOperation> _currentChildOperation() const;
  Thread operationThread() const;
  Thread baseThread() const;

  /// Whether the operation, or the top of its tree, was launched by `async`.
  bool isAsync() const { return mainOperation() != nullptr; }

  /// The lock of an asynchronous tree. While it is held, no operation of the tree ends or changes its child.
  void lockOperation();
  void unlockOperation();

  /// Whether the operation writes to a path whose changes are tracked.
  bool _isTracked() const { return _tracking; }
  void _setIsTracked(bool isTracked) { _tracking = isTracked; }

  // The process's one queue. Where a group is asked for, null stands for all.

  /// The first thread that used this class.
  static Thread mainThread();

  /// The queue lock, which its holder may take again.
  static void lockOperations();
  static void unlockOperations();

  static void pushInvocation(Invocation invocation);

  /// Takes a queued or blocked operation off its list without ending it. False when it is on neither.
  static bool popOperation(const OrvaneKitTQOperation& operation);

  /// Puts the group's blocked operations back at the head of the queue, in their order.
  static void unblockAllOperationsForGroup(const TQGroup* group);

  /// Takes the group's queued and blocked operations off their lists, and ends them with `error` on this thread.
  static void endAllPendingOperationsOfGroup(const TQGroup* group, const OrvaneKitTQError& error);

  /// `abortOperation` for every operation that is queued, blocked or running.
  static void abortAllOperations();

  /// Does nothing.
  static void waitForOperationsToEndWithDelegate(const std::shared_ptr<TQNotificationDelegate>&) {}

  // Hooks for subclasses.

  /// Whether the operation waits in `runOperationWithTimeOut` and ends itself.
  virtual bool isRunLoopBased() const { return false; }
  virtual bool operationCanAbort() const { return true; }

 protected:
  virtual void operationWillAbort() {}

  /// Flags the operation as aborted and ends it with its own error, or else the abort error.
  virtual void operationHasAborted();

  /// Runs at the end when there is no error. It may set one.
  virtual void finalizeOperation() {}

  /// Runs at every end, before the notification.
  virtual void postOperation() {}

  virtual void handleNotificationOfChildOperation(OrvaneKitTQOperation& /*child*/, const Notification&) {}

  /// Answers whether the event was handled. When not, it is offered to the running child.
  virtual bool handleEventInThread(const Event& event);

  /// Runs the thread's loop until the operation ends. When nothing happens for `seconds` it ends the operation with
  /// `kTQErrorTimedOut`; 0 waits for ever.
  void runOperationWithTimeOut(std::uint32_t seconds);

  /// Aborts the operation now when it, an ancestor, or the operation on whose way it runs has been told to abort.
  /// Answers whether it did. Call it before starting anything that cannot be taken back.
  bool abortIfRequested();

 private:
  friend class OperationQueue;

  struct Placement {
    Thread currentThread;
    Thread baseThread;
    std::weak_ptr<OrvaneKitTQOperation> parent;
    std::weak_ptr<OrvaneKitTQOperation> main;
    std::weak_ptr<OrvaneKitTQOperation> currentChild;
    std::shared_ptr<std::recursive_mutex> treeLock;  // Made by the first `async`, and shared by the children.
    std::weak_ptr<RunLoop> waitingLoop;
  };

  std::unique_lock<std::recursive_mutex> lockTree();
  void _setCurrentThread(Thread thread);
  void _setCurrentChildOperation(std::weak_ptr<OrvaneKitTQOperation> child);
  void perform(const Message& message);
  void runOnWorker(const Message& message);
  void runHookAtEnd(void (OrvaneKitTQOperation::*hook)());

  bool claimAbort();
  void deliverAbort();
  void _handleEventRecursively(const Event& event);
  void abortWithAncestors();

  /// The operation that this worker runs; null on other threads.
  static OrvaneKitTQOperation*& runningOnThisThread();

  Guarded<Placement> _placement;
  Guarded<std::shared_ptr<TQGroup>> _group;
  Guarded<std::weak_ptr<TQNotificationDelegate>> _notificationDelegate;
  Guarded<std::optional<OrvaneKitTQError>> _error;
  Guarded<Value> _derivedResult;
  Guarded<Dictionary> _privateInfos;
  std::atomic<int> _derivedHttpStatusCode = -1;
  std::atomic<int> _currentMark = kTQMarkFresh;
  std::atomic<bool> _operationEnded = false;
  std::atomic<bool> _operationAborted = false;
  std::atomic<bool> _abortRequested = false;
  std::atomic<bool> _silent = false;
  std::atomic<bool> _tracking = false;
};

}  // namespace orvane
