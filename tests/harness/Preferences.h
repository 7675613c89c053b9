#pragma once

#include <filesystem>
#include <fstream>

#include "platform/Preferences.h"
#include "platform/PropertyList.h"

namespace orvane::test {

/// Replaces the preferences file in the test's home. Most of it is read once, so call this before using the library.
inline void writePreferences(const Dictionary& preferences) {
  const std::filesystem::path path = preferencesPath();
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << writeXMLPropertyList(preferences).value();
}

}  // namespace orvane::test
