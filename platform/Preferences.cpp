#include "platform/Preferences.h"

#include <mutex>
#include <system_error>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace orvane {
namespace {

struct Cache {
  std::mutex mutex;
  std::optional<Dictionary> preferences;  // Guarded by mutex.
};

Cache& cache() {
  static auto* const cache = new Cache;
  return *cache;
}

Dictionary readPreferences() {
  const std::string path = preferencesPath();
  std::string problem = "they are not a dictionary";
  try {
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) return {};
    const Value list = readPropertyList(*bytes, &problem);
    if (list.ifDictionary()) return list.asDictionary();
  } catch (const std::system_error& error) {
    problem = error.code().message();
  }
  logLine("OrvaneKit ignores the preferences in ", path, ": ", problem);
  return {};
}

}  // namespace

std::string preferencesPath() { return userConfigFolder() + "/OrvaneKit/preferences.plist"; }

Value preference(std::string_view key) {
  const std::lock_guard lock(cache().mutex);
  std::optional<Dictionary>& preferences = cache().preferences;
  if (!preferences) preferences = readPreferences();
  return (*preferences)[key];
}

void synchronizePreferences() {
  const std::lock_guard lock(cache().mutex);
  cache().preferences.reset();
}

}  // namespace orvane
