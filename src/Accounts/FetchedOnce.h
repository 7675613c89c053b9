#pragma once

#include <mutex>
#include <optional>

#include <OrvaneKit/async/OrvaneKitTQOperation.h>

namespace orvane {

/// A value that the first thread to need it gets from the network, while the other threads wait.
template <typename T>
class FetchedOnce {
 public:
  /// What `fetch` answers is not kept when the calling worker's operation has been aborted, since the abort fails
  /// every request. A fetch runs the thread's loop, so the thread may come back here in the middle of one: it then
  /// fetches again, and the first to finish counts.
  template <typename Fetch>
  T get(Fetch fetch) {
    const std::lock_guard lock(_mutex);
    if (_value) return *_value;
    T fetched = fetch();
    if (!_value && !OrvaneKitTQOperation::currentOperationWasAborted()) _value = fetched;
    return _value.value_or(std::move(fetched));
  }

 private:
  std::recursive_mutex _mutex;
  std::optional<T> _value;  // Guarded by _mutex.
};

}  // namespace orvane
