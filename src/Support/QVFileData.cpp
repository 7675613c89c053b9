#include <system_error>

#include <OrvaneKit/Support/QVFileData.h>

#include "platform/Files.h"
#include "platform/Log.h"

namespace orvane {
namespace {

std::optional<Data> readWhole(const std::string& path) {
  try {
    if (std::optional<std::string> bytes = readFile(path)) return Data(std::move(*bytes));
    return std::nullopt;
  } catch (const std::exception&) {  // Also a file that is too large for the memory.
    return std::nullopt;
  }
}

std::optional<Data> load(const std::string& path) {
  try {
    return mapFile(path);
  } catch (const std::system_error&) {
    return readWhole(path);
  }
}

}  // namespace

std::shared_ptr<QVFileData> QVFileData::dataWithLocalFile(const std::string& localPath) {
  const std::optional<FileStatus> status = fileStatus(localPath);
  if (!status) {
    logLine("File not found: '", localPath, '\'');
    return nullptr;
  }
  if (!status->isRegular) {
    logLine("Resource at path not a regular file as expected: '", localPath, '\'');
    return nullptr;
  }
  return std::shared_ptr<QVFileData>(new QVFileData(absolutePath(localPath), static_cast<std::int64_t>(status->size)));
}

std::string_view QVFileData::bytes() const { return _embeddedData().value_or(Data()).view(); }

std::uint64_t QVFileData::length() const {
  const std::lock_guard lock(_dataLock);
  return _triedToLoad ? _contents.value_or(Data()).size() : _measuredLength;
}

std::optional<Data> QVFileData::_embeddedData() const {
  const std::lock_guard lock(_dataLock);
  if (!_contents) _contents = load(_localPath);
  _triedToLoad = true;
  return _contents;
}

}  // namespace orvane
