#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/Guarded.h>

#include "platform/Files.h"

namespace orvane {

/// The bytes of a temporary file, mapped. It owns the file and removes it in the end, but holds no descriptor. Any
/// thread may call it.
class QVDataFromFile final : public Data::Storage {
 public:
  /// Throws `std::system_error` when the file cannot be mapped, and has then removed it.
  static std::shared_ptr<QVDataFromFile> dataWithLocalFile(std::string localPath);
  ~QVDataFromFile() override;

  const std::string& localPath() const { return _localPath; }
  std::string_view bytes() const override;

  /// Maps the file again, after it has grown. Throws `std::system_error`, and changes nothing, when it cannot.
  void reinitialize();

  /// Replaces the bytes. Those that were handed out before stay valid.
  void _setEmbeddedData(Data data);

 private:
  explicit QVDataFromFile(std::string localPath) : _localPath(std::move(localPath)) {}

  const std::string _localPath;
  Guarded<std::vector<Data>> _mappings;  // The last is the current one.
};

/// What the names of this process's temporary files and folders start with.
const std::string& _tempFilePrefix();

/// "b" for "/a/b", "/a/b/", "b" and "b/". The view lies within `path`.
std::string_view _baseName(std::string_view path);

}  // namespace orvane
