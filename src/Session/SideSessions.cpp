// The WebDAV sessions to the service's secondary endpoints.
#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "src/Accounts/Configuration.h"

namespace orvane {

QVVelloxSession::DAVSession QVVelloxSession::_indexSession() {
  return sideSession(_indexSide, &QVConfig::_indexingURL);
}

QVVelloxSession::DAVSession QVVelloxSession::_trackingSession() {
  return sideSession(_trackingSide, &QVConfig::_trackingURL);
}

QVVelloxSession::DAVSession QVVelloxSession::_reportingSession() {
  return sideSession(_reportingSide, &QVConfig::_reportingURL);
}

QVVelloxSession::DAVSession QVVelloxSession::_mobilePublishConfigSession() {
  return sideSession(_mobilePublishSide, &QVConfig::_mobilePublishConfigURL);
}

QVVelloxSession::DAVSession QVVelloxSession::sideSession(Guarded<DAVSession>& side, ConfiguredURL url) {
  if (DAVSession existing = side.get()) return existing;

  const Credentials own = credentials();
  const DAVSession made = sessionForConfiguredURL((QVConfig::sharedInstance().*url)(), own->_userAgent());
  if (!made) return nullptr;
  made->setUsername(own->name(), own->password());

  // After an abort, the URL may be the built-in one only because the configuration could not be fetched.
  if (OrvaneKitTQOperation::currentOperationWasAborted()) return made;

  return side.with([&](DAVSession& kept) {
    // Under the lock, so that a new identifier is either read here or finds the session in its place.
    if (&side != &_reportingSide) made->_setClientID(_clientID());
    if (!kept) kept = made;
    return kept;
  });
}

}  // namespace orvane
