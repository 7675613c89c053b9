// Keys that the storage session's dictionaries share with those of change tracking.
#pragma once

namespace orvane {

inline constexpr char kQVIsCollection[] = "IsCollection";  ///< A boolean.
inline constexpr char kQVProperties[] = "Properties";      ///< A dictionary whose keys are namespace URIs.

}  // namespace orvane
