/*
 * Keeps the endpoint, parameters and order of one remote call, converts them to and from an
 * agreement dictionary, and delivers the result through a callback. The run loop source is created
 * on first demand and then stays with the invocation, which therefore serves only one call. A
 * synchronous call takes the same path through source and callback, but in a loop mode of its own
 * that it runs until the result has arrived.
 */
#include "webservices/WebServiceMethodInvocation.h"

#include "platform/ScopeExit.h"
#include "webservices/WSProtocolHandler.h"

namespace orvane {
namespace {

constexpr char kSynchronousMode[] = "WSSYNC";

constexpr char kServiceURLKey[] = "ServiceURL";
constexpr char kOrderKey[] = "ParamOrder";
constexpr char kParametersKey[] = "ParamValues";
constexpr char kPropertiesKey[] = "Properties";

}  // namespace

QV_WebServiceMethodInvocation::QV_WebServiceMethodInvocation(const Dictionary& agreement)
    : _endpoint(QV_AutoURL(agreement[kServiceURLKey]).getURL()), _order(orderFrom(agreement[kOrderKey])) {
  if (const Dictionary* parameters = agreement[kParametersKey].ifDictionary()) _parameters = *parameters;
  addProperties(QV_AutoDict(agreement[kPropertiesKey]).getImmutableDict());
}

// Writes the keys that the constructor reads. Parts that are none are left out, and so are none
// again after a round trip.
void QV_WebServiceMethodInvocation::populateAgreement(QV_AutoDict& agreement) const {
  if (_endpoint) agreement.addValue(kServiceURLKey, _endpoint->text());
  agreement.addValue(kOrderKey, _order);
  agreement.addValue(kParametersKey, _parameters);
  agreement.addValue(kPropertiesKey, ownProperties());
}

void QV_WebServiceMethodInvocation::setParameters(std::optional<Dictionary> parameters,
                                                  std::optional<ParameterOrder> order) {
  // An earlier order is never kept: it belonged to the parameters that are being replaced.
  if (parameters && !order) order = QV_copyDictionaryKeys(*parameters);
  _parameters = std::move(parameters);
  _order = std::move(order);
}

void QV_WebServiceMethodInvocation::doCallback(const QV_WebServiceResult& result) const {
  // A copy, because a callback may set another.
  if (const Callback callback = _callback) callback(result.dictionary());
}

QV_ClosureSource& QV_WebServiceMethodInvocation::getSource() {
  if (!_source) _source = createRunLoopSource();
  return *_source;
}

Dictionary QV_WebServiceMethodInvocation::invoke() {
  QV_ClosureSource& source = getSource();
  if (source.hasStarted()) return repeatedCallFault().dictionary();

  RunLoop& loop = RunLoop::current();
  // The guard also holds the invocation, so that the source is still there to be removed if the
  // last outside reference goes during the call.
  const ScopeExit leave([&, kept = shared_from_this()] {
    source.removeFromRunLoop(loop, kSynchronousMode);
    setCallback(nullptr);
  });
  std::optional<Dictionary> result;
  // The callback writes to a local of this function, so it must not stay set afterwards; the guard
  // clears it.
  setCallback([&result](Dictionary delivered) { result = std::move(delivered); });
  // The callback is set before the source joins the loop, because the wait below ends only once it
  // has delivered.
  source.addToRunLoop(loop, kSynchronousMode);
  source.signal();
  while (!result) loop.runInMode(kSynchronousMode, RunLoop::kForever);
  return std::move(*result);
}

}  // namespace orvane
