#pragma once

#include <sys/eventfd.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include <OrvaneKit/platform/FileHandle.h>

#include "platform/SystemCall.h"

namespace orvane::test {

/// Holds back replies, operations or a test until some thread opens it. Copies are the same gate.
class Gate {
 public:
  void open() const {
    const std::lock_guard lock(_state->mutex);
    _state->isOpen = true;
    _state->opened.notify_all();
    if (_state->event.isOpen()) eventfd_write(_state->event.descriptor(), 1);
  }

  void wait() const {
    std::unique_lock lock(_state->mutex);
    _state->opened.wait(lock, [this] { return _state->isOpen; });
  }

  /// Readable once the gate is open. It is made on first need, since a test may have thousands of gates.
  int descriptor() const {
    const std::lock_guard lock(_state->mutex);
    if (!_state->event.isOpen()) {
      _state->event = FileHandle(checkedCall("eventfd", [this] { return eventfd(_state->isOpen, EFD_CLOEXEC); }));
    }
    return _state->event.descriptor();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable opened;
    bool isOpen = false;  // Guarded by mutex.
    FileHandle event;     // Guarded by mutex.
  };

  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace orvane::test
