/*
 * Hands work to a chosen thread by way of that thread's run loop. A thread first prepares itself,
 * which adds a port to its run loop and files that port in a map guarded by `_gate`. Senders on
 * any thread then look the port up and send a closure through it. Notifications travel as closures
 * too, so they take the same path through `OrvaneKit_tq_performSelector`.
 */
#include <map>

#include <OrvaneKit/InterThreadMessaging/InterThreadMessaging.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/RunLoop.h>

#include "platform/Text.h"

namespace orvane {
namespace {

/// Knows the port of every prepared thread.
class OrvaneKit_tq_InterThreadManager {
 public:
  static OrvaneKit_tq_InterThreadManager& shared() {
    // Never deleted, so the exit handler of a late thread still finds the manager and its mutex
    // while the process shuts down.
    static auto* const manager = new OrvaneKit_tq_InterThreadManager;
    return *manager;
  }

  void prepareCurrentThread() {
    const Thread thread = Thread::current();
    // Checking here and inserting later under a second lock leaves no gap, since a thread files
    // only its own port. Preparing twice adds no second port or exit handler.
    if (portOf(thread)) return;
    const auto port = std::make_shared<RunLoopPort>();
    RunLoop::current().add(port, kRunLoopCommonModes);
    Thread::atExit([this, thread] { threadDied(thread); });

    const std::lock_guard lock(_gate);
    _threadMessagePorts[thread] = port;
  }

  void postMessage(RunLoopPort::Message message, Thread thread) {
    if (!thread) thread = Thread::current();
    const auto port = portOf(thread);
    // The shared pointer keeps the port alive after `_gate` is released, even if its thread exits
    // meanwhile. A send that answers false ends in the same exception as a missing port.
    if (port && port->send(std::move(message))) return;
    throw InvalidArgumentException(concat("Thread ", thread.description(),
                                          " is not prepared to receive inter-thread messages.  You must invoke "
                                          "+prepareForInterThreadMessages first."));
  }

 private:
  std::shared_ptr<RunLoopPort> portOf(Thread thread) {
    const std::lock_guard lock(_gate);
    const auto found = _threadMessagePorts.find(thread);
    return found == _threadMessagePorts.end() ? nullptr : found->second;
  }

  void threadDied(Thread thread) {
    // `portOf` takes `_gate` itself and the mutex is not recursive, so this call has to come
    // before the lock below.
    portOf(thread)->invalidate();
    const std::lock_guard lock(_gate);
    _threadMessagePorts.erase(thread);
  }

  std::mutex _gate;
  std::map<Thread, std::shared_ptr<RunLoopPort>> _threadMessagePorts;  // Guarded by _gate.
};

}  // namespace

void OrvaneKit_tq_prepareForInterThreadMessages() { OrvaneKit_tq_InterThreadManager::shared().prepareCurrentThread(); }

void OrvaneKit_tq_performSelector(std::function<void()> call, Thread thread) {
  if (call) OrvaneKit_tq_InterThreadManager::shared().postMessage(std::move(call), thread);
}

void OrvaneKit_tq_postNotification(Notification notification, Thread thread) {
  OrvaneKit_tq_performSelector(
      [notification = std::move(notification)] { NotificationCenter::defaultCenter().postNotification(notification); },
      thread);
}

void OrvaneKit_tq_postNotificationName(std::string name, Value object, Thread thread) {
  OrvaneKit_tq_postNotificationName(std::move(name), std::move(object), {}, thread);
}

void OrvaneKit_tq_postNotificationName(std::string name, Value object, Dictionary userInfo, Thread thread) {
  OrvaneKit_tq_postNotification({std::move(name), std::move(object), std::move(userInfo)}, thread);
}

}  // namespace orvane
