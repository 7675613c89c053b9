#include <algorithm>
#include <system_error>

#include <OrvaneKit/Support/CollectionAdditions.h>
#include <OrvaneKit/TrackingCache/QVSystemLock.h>

#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Path.h"

namespace orvane {
namespace {

/// Whether every process of the user meets the same failure. After a passing one, such as a full disk, the others
/// would not look for the lock elsewhere.
bool isLasting(const std::error_code& failure) {
  using enum std::errc;
  constexpr std::errc kLasting[] = {permission_denied, operation_not_permitted, read_only_file_system,
                                    file_exists,       not_a_directory,         no_such_file_or_directory};
  return std::ranges::any_of(kLasting, [&](std::errc lasting) { return failure == lasting; });
}

std::string userLockFolder() { return appendingPathComponent(userDataFolder(), "OrvaneKit/Locks"); }

}  // namespace

QVSystemLock::QVSystemLock(const std::string& localPath) : _localPath(absolutePath(localPath)) {}
QVSystemLock::~QVSystemLock() = default;

void QVSystemLock::lock() {
  const std::lock_guard waiting(_waitMutex);
  if (const std::lock_guard guard(_mutex); _held) return;
  std::unique_ptr<FileLock> file = openLockFile();
  file->lock();
  const std::lock_guard guard(_mutex);
  _held = std::move(file);
}

bool QVSystemLock::tryLock() {
  const std::lock_guard guard(_mutex);
  if (_held) return false;
  std::unique_ptr<FileLock> file = openLockFile();
  if (!file->tryLock()) return false;
  _held = std::move(file);
  return true;
}

void QVSystemLock::unlock() {
  const std::lock_guard guard(_mutex);
  _held.reset();
}

// Beside the path, processes meet at one file however they spell the folder and whatever their environment is.
std::unique_ptr<FileLock> QVSystemLock::openLockFile() const {
  try {
    const std::string name = ".orvanekit-lock-" + sha1Hash(lastPathComponent(_localPath));
    return std::make_unique<FileLock>(appendingPathComponent(removingLastPathComponent(_localPath), name));
  } catch (const std::system_error& failure) {
    if (!isLasting(failure.code())) throw;
    return std::make_unique<FileLock>(appendingPathComponent(userLockFolder(), sha1Hash(_localPath)));
  }
}

void QVSystemLockRunUnitTest() {
  const std::string path = appendingPathComponent(userLockFolder(), "SelfCheck");
  QVSystemLock first(path);
  QVSystemLock second(path);
  const auto contend = [](QVSystemLock& early, QVSystemLock& late) {
    const bool isTaken = early.tryLock();
    late.tryLock();
    if (isTaken) early.unlock();
  };
  contend(first, second);
  contend(second, first);
}

}  // namespace orvane
