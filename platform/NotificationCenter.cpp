#include <OrvaneKit/platform/NotificationCenter.h>

namespace orvane {

struct NotificationCenter::Observer {
  std::string name;
  Handler handler;
};

NotificationCenter& NotificationCenter::defaultCenter() {
  static auto* const center = new NotificationCenter;
  return *center;
}

NotificationCenter::Observation NotificationCenter::addObserver(std::string name, Handler handler) {
  auto observer = std::make_shared<const Observer>(Observer{std::move(name), std::move(handler)});
  const std::lock_guard lock(_mutex);
  std::erase_if(_observers, [](const auto& other) { return other.expired(); });
  _observers.push_back(observer);
  return observer;
}

void NotificationCenter::postNotification(const Notification& notification) {
  std::unique_lock lock(_mutex);
  const auto observers = _observers;
  lock.unlock();

  for (const auto& weakObserver : observers) {
    const auto observer = weakObserver.lock();
    if (observer && observer->name == notification.name) observer->handler(notification);
  }
}

}  // namespace orvane
