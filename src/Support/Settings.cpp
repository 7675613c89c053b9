#include <OrvaneKit/Support/QVUtilities.h>

#include "platform/Preferences.h"
#include "platform/Text.h"

namespace orvane {
namespace {

std::optional<int> integerSetting(std::string_view key, int lowest, int highest) {
  const std::int64_t number = preference(key).integerValue();
  if (number < lowest || number > highest) return std::nullopt;
  return static_cast<int>(number);
}

bool switchSetting(std::string_view key) {
  const Value value = preference(key);
  return !value.ifString() || !equalsIgnoringCase(value.asString(), "n");
}

struct Settings {
  int threadMax = integerSetting(kQVThreadMax, 2, 15).value_or(4);
  int timeout = integerSetting(kQVTimeout, 6, 7199).value_or(300);
  bool debugLogging = preference(kQVLoggingLevel) == kQVDebugLogging;
  bool errorLogging = debugLogging || preference(kQVLoggingLevel) == kQVErrorLogging;
  bool truthLockingRequired = switchSetting(kQVTruthLockingRequired);
  bool preventConflicts = switchSetting(kQVDoPreventConflicts);
  bool securePrincipalManagement = switchSetting(kQVSecurePrincipalManagement);
};

const Settings& settings() {
  static const auto* const settings = new Settings;
  return *settings;
}

}  // namespace

int QVUtilities::_threadMax() { return settings().threadMax; }
int QVUtilities::_timeout() { return settings().timeout; }
bool QVUtilities::_doErrorLogging() { return settings().errorLogging; }
bool QVUtilities::_doDebugLogging() { return settings().debugLogging; }
bool QVUtilities::_truthLockingRequired() { return settings().truthLockingRequired; }
bool QVUtilities::_doPreventConflicts() { return settings().preventConflicts; }
bool QVUtilities::_useSecurePrincipalManagement() { return settings().securePrincipalManagement; }

}  // namespace orvane
