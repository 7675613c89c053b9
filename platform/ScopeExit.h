#pragma once

#include <utility>

namespace orvane {

/// Runs an action when its scope is left, by whichever way.
template <typename Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : _action(std::move(action)) {}
  ~ScopeExit() { _action(); }

  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action _action;
};

}  // namespace orvane
