#pragma once

#include <mutex>
#include <utility>

namespace orvane {

/// A value with a mutex of its own, for a field that several threads read and replace.
template <typename T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : _value(std::move(value)) {}

  T get() const {
    const std::lock_guard lock(_mutex);
    return _value;
  }

  /// Answers the old value, which is therefore destroyed outside the lock.
  T set(T value) {
    const std::lock_guard lock(_mutex);
    return std::exchange(_value, std::move(value));
  }

  /// Calls `action` with the value while the mutex is held, and answers what it answers.
  template <typename Action>
  auto with(Action&& action) {
    const std::lock_guard lock(_mutex);
    return action(_value);
  }

  template <typename Action>
  auto with(Action&& action) const {
    const std::lock_guard lock(_mutex);
    return action(_value);
  }

 private:
  mutable std::mutex _mutex;
  T _value{};
};

}  // namespace orvane
