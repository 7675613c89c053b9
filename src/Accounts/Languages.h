#pragma once

#include <string>
#include <vector>

namespace orvane {

/// What `FormattedLanguageList` answered when this was first called.
const std::vector<std::string>& _languages();

}  // namespace orvane
