#pragma once

#include <memory>

#include <OrvaneKit/Transaction/QVTransaction.h>
#include <OrvaneKit/platform/RunLoop.h>

namespace orvane::test {

/// Counts the callbacks of the asynchronous transactions that one thread makes and aborts.
struct CountingDelegate : QVTransactionDelegate {
  void transactionSuccessful(QVTransaction&) override { ++successes; }
  void transactionHadError(QVTransaction&) override { ++failures; }
  void transactionAborted(QVTransaction&) override { ++aborts; }

  /// Makes `issuer` asynchronous, with a new delegate.
  static std::shared_ptr<CountingDelegate> of(QVTransactionGenerator& issuer) {
    auto delegate = std::make_shared<CountingDelegate>();
    issuer.setIsSynchronous(false);
    issuer.setTransactionDelegate(delegate);
    return delegate;
  }

  int calls() const { return successes + failures + aborts; }

  /// Runs the thread's loop until there have been `count` callbacks in all.
  void waitFor(int count) const {
    RunLoop::current().runUntil([&] { return calls() >= count; });
  }

  int successes = 0;
  int failures = 0;
  int aborts = 0;
};

}  // namespace orvane::test
