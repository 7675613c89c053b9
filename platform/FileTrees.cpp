// The functions of Files.h that work on a folder with all that it holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/SystemCall.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

/// The status of a symbolic link is its own.
struct stat ownStatus(const std::string& path) {
  struct stat status {};
  checkedCall(path, [&] { return lstat(systemPath(path), &status); });
  return status;
}

/// One file, folder or link of a tree that is being copied.
struct Item {
  std::string source;
  std::string destination;
  struct stat status = ownStatus(source);
};

/// All are listed before any is copied, so that copying a folder into itself comes to an end.
std::vector<Item> listItems(const std::string& source, const std::string& destination) {
  std::vector<Item> items{{source, destination}};
  if (!S_ISDIR(items.front().status.st_mode)) return items;
  for (const std::string& path : enumerateTree(source)) {
    items.push_back({appendingPathComponent(source, path), appendingPathComponent(destination, path)});
  }
  return items;
}

void copyContents(const Item& item, FileHandle& copy) {
  constexpr off_t kSmallestChunk = 4 * 1024;
  constexpr off_t kLargestChunk = 256 * 1024;
  const FileHandle original = FileHandle::open(item.source, FileHandle::Mode::read);
  std::string chunk(std::clamp(item.status.st_size, kSmallestChunk, kLargestChunk), '\0');
  for (std::uint64_t position = 0; const std::size_t count = original.readAt(position, chunk); position += count) {
    copy.write({chunk.data(), count});
  }
  copy.close();
}

/// Makes the item's destination, empty and private for now. Answers its handle if it is a file.
FileHandle createEmptyCopy(const Item& item) {
  if (S_ISREG(item.status.st_mode)) return FileHandle::open(item.destination, FileHandle::Mode::create, 0600);
  if (S_ISDIR(item.status.st_mode)) {
    createFolder(item.destination, FolderAccess::userOnly);
  } else if (S_ISLNK(item.status.st_mode)) {
    fs::create_symlink(fs::read_symlink(item.source), systemPath(item.destination));
  } else {
    throwSystemError(item.source, ENOTSUP);
  }
  return {};
}

enum class Durability { cached, onDisk };

void finishCopy(const Item& item, Durability durability) {
  if (S_ISLNK(item.status.st_mode)) return;
  FileHandle copy = FileHandle::open(item.destination, FileHandle::Mode::read);
  // Some file systems keep neither times nor permissions, which is no reason to refuse the contents.
  const timespec times[] = {item.status.st_atim, item.status.st_mtim};
  futimens(copy.descriptor(), times);
  fchmod(copy.descriptor(), item.status.st_mode & ACCESSPERMS);
  if (durability == Durability::onDisk) copy.sync();
}

void copyItems(const std::string& source, const std::string& destination, Durability durability) {
  const std::vector<Item> items = listItems(source, destination);
  bool ownsDestination = false;
  try {
    for (const Item& item : items) {
      FileHandle copy = createEmptyCopy(item);
      ownsDestination = true;
      if (copy.isOpen()) copyContents(item, copy);
    }
    // A folder comes after its contents, since its permissions may shut us out.
    std::for_each(items.rbegin(), items.rend(), [&](const Item& item) { finishCopy(item, durability); });
    if (durability == Durability::onDisk) syncFolderOf(destination);
  } catch (...) {
    if (ownsDestination) removeTree(destination);
    throw;
  }
}

/// Answers 0, or the `errno` value.
int renameWithoutReplacing(const char* source, const char* destination) {
  if (renameat2(AT_FDCWD, source, AT_FDCWD, destination, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;

  // Not every file system knows the flag.
  if (struct stat status{}; lstat(destination, &status) == 0) return EEXIST;
  return rename(source, destination) == 0 ? 0 : errno;
}

/// With a trailing "/", the name of a symbolic link would stand for the folder that it leads to.
std::string ownName(const std::string& path) { return std::string(removingTrailingSlashes(path)); }

}  // namespace

std::vector<std::string> enumerateTree(const std::string& folder) {
  const std::string prefix = appendingPathComponent(ownName(folder), "");
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(systemPath(prefix))) {
    paths.emplace_back(entry.path().native().substr(prefix.size()));
  }
  std::sort(paths.begin(), paths.end());
  return {paths.begin(), paths.end()};
}

bool removeTree(const std::string& path) {
  std::error_code error;
  if (!holdsZeroByte(path)) fs::remove_all(ownName(path), error);
  return !error;
}

void copyTree(const std::string& source, const std::string& destination) {
  copyItems(ownName(source), destination, Durability::cached);
}

void moveTree(const std::string& source, const std::string& destination) {
  const std::string name = ownName(source);
  const int code = renameWithoutReplacing(systemPath(name), systemPath(destination));
  if (code == 0) return;
  if (code != EXDEV) throwSystemError(source, code);
  copyItems(name, destination, Durability::onDisk);
  fs::remove_all(name);
}

}  // namespace orvane
