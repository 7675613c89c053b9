#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <OrvaneKit/platform/Data.h>

namespace orvane {

/// The contents of a local file, for `Data` that is to be uploaded. It keeps no descriptor open, and loads the file
/// only when its bytes are asked for. Any thread may call it.
///
///     if (auto file = QVFileData::dataWithLocalFile(path)) disk.putData(Data(file), "/Documents/report");
class ORVANE_EXPORT QVFileData final : public Data::Storage {
 public:
  /// Logs a line and answers a null pointer unless `localPath` leads to a regular file.
  static std::shared_ptr<QVFileData> dataWithLocalFile(const std::string& localPath);

  /// Absolute, so that it names the same file after the process has changed its working folder.
  const std::string& localPath() const { return _localPath; }

  /// The contents as they were when first loaded; empty when the file can be neither mapped nor read.
  std::string_view bytes() const override;

  /// Never loads the file: the size measured at creation until a load has been tried, and then that of `bytes`.
  std::uint64_t length() const override;

  /// Loads the contents, mapped if possible; none when the file can be neither mapped nor read.
  std::optional<Data> _embeddedData() const;

  /// The size measured at creation.
  std::int64_t _lengthFromFileSystem() const { return _measuredLength; }

 private:
  QVFileData(std::string localPath, std::int64_t length) : _localPath(std::move(localPath)), _measuredLength(length) {}

  const std::string _localPath;
  const std::int64_t _measuredLength;

  mutable std::mutex _dataLock;
  mutable bool _triedToLoad = false;      // Guarded by _dataLock.
  mutable std::optional<Data> _contents;  // Guarded by _dataLock.
};

}  // namespace orvane
