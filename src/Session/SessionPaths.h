// Paths of the online disk as texts. The views that these answer lie within their arguments.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

/// "/alice/a" for the owner "alice" and the path "a" or "/a"; "/alice" for the empty path.
std::string pathOnDiskOf(std::string_view owner, std::string_view path);

/// The inverse: "/a" for "/alice/a", and "/" for "/alice".
std::string pathWithoutOwner(std::string_view path);

/// What stands before the last "/"; empty when there is none.
std::string_view _getPathPrefix(std::string_view path);

/// Without one trailing "/".
std::string_view _removeTrailingSlash(std::string_view path);

/// "b" for "/a/b" and for "/a/b/". A path with no "/" but a trailing one stays as it is.
std::string_view _lastPathComponent(std::string_view path);

}  // namespace orvane
