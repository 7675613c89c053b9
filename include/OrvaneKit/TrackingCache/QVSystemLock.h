#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

class FileLock;

/// A lock on a local path that one object holds at a time, among all threads and processes of the user. It is freed
/// when the object is destroyed or its process ends. Any thread may call any method.
///
/// The path need not exist. The lock lives in a hidden file beside it, whose folder is made when it is missing, or in
/// the user's data folder when the user cannot write there. Taking it throws `std::system_error` when neither works.
class ORVANE_EXPORT QVSystemLock {
 public:
  /// Neither takes the lock nor touches the disk.
  explicit QVSystemLock(const std::string& localPath);
  ~QVSystemLock();

  /// Waits for as long as it takes. Returns at once when this object holds the lock already, and does not count that.
  void lock();

  /// Answers whether this call took the lock: false when any object holds it, this one included.
  bool tryLock();

  /// Does nothing unless this object holds the lock.
  void unlock();

 private:
  std::unique_ptr<FileLock> openLockFile() const;

  const std::string _localPath;
  std::mutex _waitMutex;  // Held throughout `lock`, so that no thread waits for what another has won for this object.
  std::mutex _mutex;
  std::unique_ptr<FileLock> _held;  // Guarded by _mutex.
};

/// A self-check that passes a lock between two objects.
ORVANE_EXPORT void QVSystemLockRunUnitTest();

}  // namespace orvane
