// The user's preferences: a dictionary in "$XDG_CONFIG_HOME/OrvaneKit/preferences.plist". Any thread may ask.
#pragma once

#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

std::string preferencesPath();

/// The value for `key`, or none. The file is read on first use. A missing one holds nothing; so does a malformed one,
/// which is logged.
Value preference(std::string_view key);

/// Makes `preference` answer from the file as it is now.
void synchronizePreferences();

}  // namespace orvane
