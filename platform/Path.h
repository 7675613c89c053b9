// Paths as texts. Apart from finding a home folder, nothing here looks at the file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

/// "/a" for "/a//"; "/" stays. The view is a prefix of `path`.
std::string_view removingTrailingSlashes(std::string_view path);

/// "b" for "/a/b" and for "/a/b/"; "/" for "/". The view lies within `path`.
std::string_view lastPathComponent(std::string_view path);

/// "/a" for "/a/b" and for "/a/b/"; "/" for "/a" and for "/"; "" for "a". The view is a prefix of `path`.
std::string_view removingLastPathComponent(std::string_view path);

/// The names between the slashes: "a" and "b" for "/a//b/". The root is not among them. The views lie within `path`.
std::vector<std::string_view> pathComponents(std::string_view path);

/// `path` and `name`, with a "/" between them unless `path` is empty or ends in one.
std::string appendingPathComponent(std::string_view path, std::string_view name);

/// Without repeated and trailing slashes, with "." and ".." resolved. Above the root there is only the root.
std::string standardizedPath(std::string_view path);

/// With a leading "~" or "~user" replaced by that home folder; unchanged when there is no such user.
std::string expandingTilde(std::string_view path);

}  // namespace orvane
