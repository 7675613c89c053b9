/*
 * Brings paths into standard form and compares them by component, so that "/ab" does not count as
 * under "/a".
 */
#include "src/TrackingCache/TrackingPaths.h"

#include "platform/Path.h"
#include "platform/Text.h"

namespace orvane {

std::string _standardizePath(std::string_view path) { return standardizedPath(concat('/', path)); }

Set _standardizePaths(const Set& paths) {
  Set standardized;
  for (const std::string& path : paths) {
    if (!path.empty()) standardized.insert(_standardizePath(path));
  }
  Set tops;
  for (const std::string& path : standardized) {  // A path sorts before those under it.
    if (!isWithinAny(path, tops)) tops.insert(path);
  }
  return tops;
}

bool isWithin(std::string_view path, std::string_view top) {
  // For "/a/b" and "/a", the character after the prefix is the slash that decides.
  return path.starts_with(top) && (top == "/" || path.size() == top.size() || path[top.size()] == '/');
}

bool isWithinAny(std::string_view path, const Set& tops) {
  if (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  // Looks up "/a/b", then "/a", and finally "/", so the cost follows the depth of the path.
  for (; path.size() > 1; path = removingLastPathComponent(path)) {
    if (tops.contains(path)) return true;
  }
  return tops.contains("/");
}

}  // namespace orvane
