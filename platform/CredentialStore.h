// The passwords that the desktop's Secret Service keeps for the user.
#pragma once

#include <optional>
#include <string>

namespace orvane {

/// The secret of the item with these "service" and "account" attributes. None without such an item, without a Secret
/// Service, and in a build without libsecret. It blocks while the user is asked to unlock the item. Any thread may ask.
std::optional<std::string> storedPassword(const std::string& service, const std::string& account);

}  // namespace orvane
