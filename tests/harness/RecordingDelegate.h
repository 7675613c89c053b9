#pragma once

#include <string>
#include <vector>

#include <OrvaneKit/Transaction/QVTransaction.h>
#include <OrvaneKit/platform/RunLoop.h>

namespace orvane::test {

/// A transaction delegate that notes its calls as "success", "error" and "aborted".
class RecordingDelegate : public QVTransactionDelegate {
 public:
  void transactionSuccessful(QVTransaction&) override { note("success"); }
  void transactionHadError(QVTransaction&) override { note("error"); }
  void transactionAborted(QVTransaction&) override { note("aborted"); }

  std::vector<std::string> calls() const { return _calls.get(); }

  /// Runs the thread's loop until there have been `count` calls, and answers them.
  std::vector<std::string> waitForCalls(std::size_t count) const {
    _loop->runUntil([&] { return _calls.with([](const auto& calls) { return calls.size(); }) >= count; });
    return calls();
  }

 private:
  void note(const char* call) {
    _calls.with([call](auto& calls) { calls.push_back(call); });
    _loop->wakeUp();
  }

  const std::shared_ptr<RunLoop> _loop = RunLoop::current().shared_from_this();
  Guarded<std::vector<std::string>> _calls;
};

}  // namespace orvane::test
