#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Path.h"

namespace orvane::test {

/// A new private folder that is removed, with all that it holds, at the end of the scope.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view parent = "/tmp") : _path(createTemporaryFolder(parent, "orvanekit-")) {}
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() { removeTree(_path); }

  const std::string& path() const { return _path; }

  /// The path of `name`, which is relative to the folder and need not exist.
  std::string path(std::string_view name) const { return appendingPathComponent(_path, name); }

  /// Makes or replaces the file `name`, with the folders above it, and answers its path.
  std::string write(std::string_view name, std::string_view contents) const {
    std::string file = path(name);
    createFolders(std::string(removingLastPathComponent(file)));
    FileHandle::open(file, FileHandle::Mode::replace).write(contents);
    return file;
  }

  /// The contents of the file `name`; none when it is missing.
  std::optional<std::string> read(std::string_view name) const { return readFile(path(name)); }

 private:
  const std::string _path;
};

}  // namespace orvane::test
