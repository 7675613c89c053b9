#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/RunLoop.h>

#include "webservices/WebServiceResult.h"

namespace orvane {

class QV_WebServiceMethodInvocation;

/// Work that a run loop performs through virtual functions.
class QV_WSRunLoopSource {
 public:
  /// `owner` holds this source, and is kept alive while the source works.
  explicit QV_WSRunLoopSource(std::weak_ptr<const void> owner) : _owner(std::move(owner)) {}

  /// Leaves every run loop.
  virtual ~QV_WSRunLoopSource();

  QV_WSRunLoopSource(const QV_WSRunLoopSource&) = delete;
  QV_WSRunLoopSource& operator=(const QV_WSRunLoopSource&) = delete;

  virtual std::string description() const { return "QV_WSRunLoopSource::copyDescription"; }
  virtual void perform() {}
  virtual void schedule(RunLoop& /*loop*/, std::string_view /*mode*/) {}
  virtual void cancel(RunLoop& /*loop*/, std::string_view /*mode*/) {}

  const std::shared_ptr<RunLoopSource>& getSourceCreatingIfNecessary();
  void addToRunLoop(RunLoop& loop, std::string_view mode);
  void removeFromRunLoop(RunLoop& loop, std::string_view mode);
  void signal() { getSourceCreatingIfNecessary()->signal(); }

 protected:
  /// Makes `action` fit to be called by a run loop: an application's code may drop the owner in the middle of it.
  template <typename Action>
  auto keepingOwner(Action action) const {
    return [owner = _owner, action](auto... arguments) {
      if (const auto kept = owner.lock()) action(arguments...);
    };
  }

 private:
  const std::weak_ptr<const void> _owner;
  std::shared_ptr<RunLoopSource> _source;
};

/// A source that carries out the one call of an invocation.
class QV_ClosureSource : public QV_WSRunLoopSource {
 public:
  explicit QV_ClosureSource(QV_WebServiceMethodInvocation& invocation);

  void perform() override;

  /// Whether the call is under way or over.
  virtual bool hasStarted() const { return hasFinished(); }

 protected:
  /// Hands the result to the invocation's callback.
  virtual void finish();
  bool hasFinished() const { return !_result; }

  /// Takes what `QV_WebServiceResult::becomeFault` takes.
  template <typename... Fault>
  void finishWithFault(const Fault&... fault) {
    _result->becomeFault(fault...);
    finish();
  }

  QV_WebServiceMethodInvocation& _invocation;
  std::unique_ptr<QV_WebServiceResult> _result = std::make_unique<QV_WebServiceResult>();  // Null once finished.
};

/// The fault for an invocation that is asked for a second call.
QV_WebServiceResult repeatedCallFault();

}  // namespace orvane
