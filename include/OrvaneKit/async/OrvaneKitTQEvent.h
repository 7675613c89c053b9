#pragma once

#include <memory>
#include <string>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// Something that an operation is told on the thread that runs it. Events never change, and are compared by identity.
class ORVANE_EXPORT OrvaneKitTQEvent {
 public:
  OrvaneKitTQEvent(std::string domain, int eventCode, Value userInfo = {})
      : _domain(std::move(domain)), _code(eventCode), _info(std::move(userInfo)) {}

  static std::shared_ptr<const OrvaneKitTQEvent> eventWithDomain(std::string domain, int eventCode,
                                                                 Value userInfo = {});

  const std::string& domain() const { return _domain; }
  int code() const { return _code; }
  const Value& userInfo() const { return _info; }
  std::string description() const;

 private:
  std::string _domain;
  int _code;
  Value _info;
};

/// The event that aborts a running operation: the only one that the library itself sends.
ORVANE_EXPORT const std::shared_ptr<const OrvaneKitTQEvent>& _tq_abortEvent();

}  // namespace orvane
