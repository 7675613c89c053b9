#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <OrvaneKit/platform/FileHandle.h>

#include "platform/SystemCall.h"

namespace orvane {

static_assert(sizeof(off_t) == sizeof(std::uint64_t), "Build with _FILE_OFFSET_BITS=64");

FileHandle FileHandle::open(const std::string& path, Mode mode, unsigned permissions) {
  // In the order of `Mode`.
  constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_WRONLY | O_CREAT | O_APPEND, O_WRONLY | O_CREAT | O_TRUNC,
                            O_WRONLY | O_CREAT | O_EXCL};
  const int flags = kFlags[static_cast<int>(mode)] | O_CLOEXEC | O_NOCTTY;
  FileHandle file(checkedCall(path, [&] { return ::open(systemPath(path), flags, permissions); }));
  // Otherwise the offset would be 0 until the first write. A pipe has none, so a failure does not count.
  if (mode == Mode::append) lseek(file._descriptor, 0, SEEK_END);
  return file;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  FileHandle taken(std::move(other));
  std::swap(_descriptor, taken._descriptor);
  return *this;
}

FileHandle::~FileHandle() {
  if (isOpen()) ::close(_descriptor);
}

std::size_t FileHandle::readAt(std::uint64_t position, std::span<char> buffer) const {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t count = checkedCall("read", [&] {
      return pread(_descriptor, buffer.data() + filled, buffer.size() - filled, static_cast<off_t>(position + filled));
    });
    if (count == 0) break;
    filled += count;
  }
  return filled;
}

void FileHandle::write(std::string_view bytes) {
  while (!bytes.empty()) {
    bytes.remove_prefix(checkedCall("write", [&] { return ::write(_descriptor, bytes.data(), bytes.size()); }));
  }
}

std::uint64_t FileHandle::size() const {
  struct stat status {};
  checkedCall("stat", [&] { return fstat(_descriptor, &status); });
  return status.st_size;
}

std::uint64_t FileHandle::offset() const {
  return checkedCall("seek", [&] { return lseek(_descriptor, 0, SEEK_CUR); });
}

void FileHandle::truncate(std::uint64_t size) {
  checkedCall("truncate", [&] { return ftruncate(_descriptor, static_cast<off_t>(size)); });
  checkedCall("seek", [&] { return lseek(_descriptor, 0, SEEK_END); });
}

void FileHandle::sync() {
  // EINVAL comes from what has nothing to synchronize, such as a folder on some file systems.
  checkedCall("sync", [&] { return fsync(_descriptor) == 0 || errno == EINVAL ? 0 : -1; });
}

void FileHandle::close() {
  // An interrupted call has released the descriptor too, and must not be repeated.
  if (isOpen() && ::close(std::exchange(_descriptor, -1)) != 0 && errno != EINTR) throwSystemError("close");
}

}  // namespace orvane
