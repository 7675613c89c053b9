#include "platform/Path.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/Text.h"

namespace orvane {

std::string_view removingTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

std::string_view lastPathComponent(std::string_view path) {
  path = removingTrailingSlashes(path);
  return path == "/" ? path : path.substr(path.rfind('/') + 1);
}

std::string_view removingLastPathComponent(std::string_view path) {
  path = removingTrailingSlashes(path);
  return removingTrailingSlashes(path.substr(0, path.rfind('/') + 1));
}

std::vector<std::string_view> pathComponents(std::string_view path) {
  std::vector<std::string_view> components = split(path, "/");
  std::erase(components, std::string_view());
  return components;
}

std::string appendingPathComponent(std::string_view path, std::string_view name) {
  return concat(path, path.empty() || path.ends_with('/') ? "" : "/", name);
}

std::string standardizedPath(std::string_view path) {
  const bool isAbsolute = path.starts_with('/');
  std::vector<std::string_view> kept;
  for (const std::string_view component : pathComponents(path)) {
    if (component == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (component != "." && (component != ".." || !isAbsolute)) {
      kept.push_back(component);
    }
  }
  if (isAbsolute) return '/' + join(kept, "/");
  return kept.empty() && !path.empty() ? "." : join(kept, "/");
}

std::string expandingTilde(std::string_view path) {
  if (!path.starts_with('~')) return std::string(path);
  const std::size_t slash = std::min(path.find('/'), path.size());
  const std::optional<std::string> home = homeFolder(std::string(path.substr(1, slash - 1)));
  if (!home) return std::string(path);
  return slash == path.size() ? *home : appendingPathComponent(*home, path.substr(slash + 1));
}

}  // namespace orvane
