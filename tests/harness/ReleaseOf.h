#pragma once

#include <future>
#include <memory>

#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane::test {

/// Becomes ready when the last reference to `transaction` has gone.
inline std::future<void> releaseOf(QVTransaction& transaction) {
  const std::shared_ptr<std::promise<void>> released(new std::promise<void>, [](auto* promise) {
    promise->set_value();
    delete promise;
  });
  transaction.setContext(released);
  return released->get_future();
}

}  // namespace orvane::test
