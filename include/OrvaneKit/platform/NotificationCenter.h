#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// Something that has happened, for whoever observes its name.
struct Notification {
  std::string name;
  Value object;  ///< The sender, or none.
  Dictionary userInfo;
};

/// Hands notifications to those who observe them, on the posting thread. Any thread may call it.
class ORVANE_EXPORT NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  /// Observing lasts for as long as this is kept.
  using Observation = std::shared_ptr<const void>;

  static NotificationCenter& defaultCenter();

  /// Calls `handler` for every notification called `name`.
  [[nodiscard]] Observation addObserver(std::string name, Handler handler);

  /// Calls the observers in the order in which they were added, with no lock held.
  void postNotification(const Notification& notification);

 private:
  struct Observer;

  std::mutex _mutex;
  std::vector<std::weak_ptr<const Observer>> _observers;  // Guarded by _mutex.
};

}  // namespace orvane
