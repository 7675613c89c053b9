/*
 * Makes immutable, shared events from a domain, a code and optional details, and holds the one
 * event that means abort.
 */
#include <OrvaneKit/async/OrvaneKitTQEvent.h>

#include "platform/Text.h"

namespace orvane {

std::shared_ptr<const OrvaneKitTQEvent> OrvaneKitTQEvent::eventWithDomain(std::string domain, int eventCode,
                                                                          Value userInfo) {
  return std::make_shared<const OrvaneKitTQEvent>(std::move(domain), eventCode, std::move(userInfo));
}

std::string OrvaneKitTQEvent::description() const {
  return concat("<OrvaneKitTQEvent ", pointerText(this), ": ", _domain, ' ', _code, '>');
}

// Recipients compare the pointer, so another event with equal domain and code is not an abort.
const std::shared_ptr<const OrvaneKitTQEvent>& _tq_abortEvent() {
  static const auto* const event = new auto(OrvaneKitTQEvent::eventWithDomain("TQEventDomain", -1));
  return *event;
}

}  // namespace orvane
