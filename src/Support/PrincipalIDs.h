// How the identifiers of principals begin. They are paths on the service.
#pragma once

#include <string_view>

namespace orvane {

inline constexpr std::string_view INDIVIDUAL_PRINCIPAL_PREFIX = "/_principals/";
inline constexpr std::string_view GROUP_PRINCIPAL_PREFIX = "/_groups/";

}  // namespace orvane
