#include "src/Session/SessionPaths.h"

#include "platform/Text.h"
#include "src/ServiceRequests/QVDataFromFile.h"

namespace orvane {

std::string pathOnDiskOf(std::string_view owner, std::string_view path) {
  return concat('/', owner, path.empty() || path.starts_with('/') ? "" : "/", path);
}

std::string pathWithoutOwner(std::string_view path) {
  const std::size_t slash = path.find('/', 1);
  return std::string(slash == path.npos ? "/" : path.substr(slash));
}

std::string_view _getPathPrefix(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return path.substr(0, slash == path.npos ? 0 : slash);
}

std::string_view _removeTrailingSlash(std::string_view path) {
  return path.substr(0, path.size() - (path.ends_with('/') ? 1 : 0));
}

std::string_view _lastPathComponent(std::string_view path) {
  return _removeTrailingSlash(path).find('/') == path.npos ? path : _baseName(path);
}

}  // namespace orvane
