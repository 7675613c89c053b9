#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/SystemCall.h"

namespace orvane {

FileLock::FileLock(std::string path) : _path(std::move(path)) { open(); }

// Closing would not free the lock while a child that another thread has just forked shares the descriptor.
FileLock::~FileLock() { flock(_file.descriptor(), LOCK_UN); }

void FileLock::lock() { take(LOCK_EX); }
bool FileLock::tryLock() { return take(LOCK_EX | LOCK_NB); }

void FileLock::open() {
  const std::string folder(removingLastPathComponent(_path));
  if (!isFolder(folder)) createFolders(folder, FolderAccess::userOnly);
  constexpr int kFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  _file = FileHandle(checkedCall(_path, [&] { return ::open(systemPath(_path), kFlags, S_IRUSR | S_IWUSR); }));
}

bool FileLock::take(int operation) {
  while (true) {
    if (flock(_file.descriptor(), operation) == 0) {
      // A file that was removed during the wait excludes nobody who comes later.
      if (isStillAtPath()) return true;
      open();
    } else if (errno == EWOULDBLOCK) {
      return false;
    } else if (errno != EINTR) {
      throwSystemError(_path);
    }
  }
}

bool FileLock::isStillAtPath() const {
  struct stat opened {};
  struct stat named {};
  checkedCall(_path, [&] { return fstat(_file.descriptor(), &opened); });
  return stat(_path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace orvane
