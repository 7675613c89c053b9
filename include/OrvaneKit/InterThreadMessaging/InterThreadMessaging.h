// Has another thread make a call, or post a notification, when it next runs its run loop in a common mode.
//
// Messages to one thread are handled in the order of sending. Sending never waits, so it has no deadline to miss.
#pragma once

#include <functional>
#include <string>

#include <OrvaneKit/platform/NotificationCenter.h>
#include <OrvaneKit/platform/Thread.h>

namespace orvane {

/// Lets the calling thread receive messages until it ends. A second call changes nothing.
ORVANE_EXPORT void OrvaneKit_tq_prepareForInterThreadMessages();

/// Has `thread` make `call`. No thread means the calling one, whose call also waits for its run loop. An empty `call`
/// sends nothing. Throws `InvalidArgumentException` when the thread is not prepared or has ended.
ORVANE_EXPORT void OrvaneKit_tq_performSelector(std::function<void()> call, Thread thread);

/// Has `thread` post a notification on the default centre. They fail like `OrvaneKit_tq_performSelector`.
ORVANE_EXPORT void OrvaneKit_tq_postNotification(Notification notification, Thread thread);
ORVANE_EXPORT void OrvaneKit_tq_postNotificationName(std::string name, Value object, Thread thread);
ORVANE_EXPORT void OrvaneKit_tq_postNotificationName(std::string name, Value object, Dictionary userInfo,
                                                     Thread thread);

}  // namespace orvane
