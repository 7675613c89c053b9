// Paths of the online disk in the standard form of the tracking store: with a leading "/", and without empty, "." or
// ".." components.
#pragma once

#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// "/" for the empty text.
std::string _standardizePath(std::string_view path);

/// Leaves out the empty text, and every path that lies under another.
Set _standardizePaths(const Set& paths);

/// Whether `path` is `top` or lies under it, by whole components. `path` may end in "/".
bool isWithin(std::string_view path, std::string_view top);
bool isWithinAny(std::string_view path, const Set& tops);

}  // namespace orvane
