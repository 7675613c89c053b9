#pragma once

#include <string>

#include <OrvaneKit/platform/FileHandle.h>

namespace orvane {

/// An exclusive advisory lock on a file that only its user can open. Two objects exclude each other within one process
/// too. The lock ends with the object or the process. Failures throw `std::system_error`.
class FileLock {
 public:
  /// Opens the file without locking it. It is made, with the folders above it, when it is missing.
  explicit FileLock(std::string path);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  void lock();

  /// False when another object holds the lock.
  bool tryLock();

 private:
  void open();
  bool take(int operation);
  bool isStillAtPath() const;

  const std::string _path;
  FileHandle _file;
};

}  // namespace orvane
