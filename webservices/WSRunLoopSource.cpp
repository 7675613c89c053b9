/*
 * Connects an invocation's single call to run loops: the platform source is made on first use, its
 * signal leads to perform, and finish passes the result to the invocation's callback.
 */
#include "webservices/WSRunLoopSource.h"

#include "webservices/WebServiceMethodInvocation.h"

namespace orvane {

QV_WSRunLoopSource::~QV_WSRunLoopSource() {
  if (_source) _source->removeFromRunLoops();
}

const std::shared_ptr<RunLoopSource>& QV_WSRunLoopSource::getSourceCreatingIfNecessary() {
  if (!_source) _source = std::make_shared<RunLoopSource>(keepingOwner([this] { perform(); }));
  return _source;
}

void QV_WSRunLoopSource::addToRunLoop(RunLoop& loop, std::string_view mode) {
  loop.add(getSourceCreatingIfNecessary(), mode);
  schedule(loop, mode);
}

void QV_WSRunLoopSource::removeFromRunLoop(RunLoop& loop, std::string_view mode) {
  if (!_source) return;
  loop.remove(_source, mode);
  cancel(loop, mode);
}

// The invocation must already be held by a shared_ptr; otherwise the weak pointer is empty and a
// loop's call never reaches perform.
QV_ClosureSource::QV_ClosureSource(QV_WebServiceMethodInvocation& invocation)
    : QV_WSRunLoopSource(invocation.weak_from_this()), _invocation(invocation) {}

void QV_ClosureSource::perform() {
  if (!hasFinished()) finishWithFault("QV_ClosureSource::perform not overridden");
}

void QV_ClosureSource::finish() {
  // Taking the result out first makes hasFinished true while the callback runs, so application
  // code that looks at this source finds the call over.
  const std::unique_ptr<QV_WebServiceResult> result = std::move(_result);
  _invocation.doCallback(*result);
}

QV_WebServiceResult repeatedCallFault() {
  QV_WebServiceResult result;
  result.becomeFault("An invocation carries out only one call");
  return result;
}

}  // namespace orvane
