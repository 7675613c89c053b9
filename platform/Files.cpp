#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Path.h"
#include "platform/ScopeExit.h"
#include "platform/SystemCall.h"
#include "platform/Text.h"

namespace orvane {
namespace {

class MappedStorage final : public Data::Storage {
 public:
  MappedStorage(const FileHandle& file, std::size_t size, const std::string& path)
      : _size(size), _address(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.descriptor(), 0)) {
    if (_address == MAP_FAILED) throwSystemError(path);
  }
  MappedStorage(const MappedStorage&) = delete;
  MappedStorage& operator=(const MappedStorage&) = delete;
  ~MappedStorage() override { munmap(_address, _size); }

  std::string_view bytes() const override { return {static_cast<const char*>(_address), _size}; }

 private:
  const std::size_t _size;
  void* const _address;
};

std::string temporaryNameTemplate(std::string_view folder, std::string_view prefix) {
  std::string path = appendingPathComponent(folder, concat(prefix, "XXXXXX"));
  if (holdsZeroByte(path)) throwSystemError(path, EINVAL);
  return path;
}

std::string unfinishedPrefixFor(std::string_view path) { return concat('.', lastPathComponent(path), ".unfinished-"); }

/// The XDG Base Directory rules have a value that is not an absolute path ignored.
std::string userFolder(const char* variable, std::string_view pathInHome) {
  const char* const value = std::getenv(variable);
  if (value && *value == '/') return std::string(removingTrailingSlashes(value));
  return appendingPathComponent(homeFolder().value_or("/"), pathInHome);
}

}  // namespace

std::optional<FileStatus> fileStatus(const std::string& path) {
  struct stat status {};
  if (holdsZeroByte(path) || stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileStatus{S_ISREG(status.st_mode), S_ISDIR(status.st_mode), static_cast<std::uint64_t>(status.st_size)};
}

bool isMissing(const std::string& path) {
  struct stat status {};
  if (holdsZeroByte(path)) return true;
  if (stat(path.c_str(), &status) == 0) return false;
  if (errno == EACCES) return !fileExists(std::string(removingLastPathComponent(path)));
  return errno == ENOENT || errno == ENOTDIR;
}

bool isSymbolicLink(const std::string& path) {
  struct stat status {};
  return !holdsZeroByte(path) && lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<std::string> readFile(const std::string& path) {
  FileHandle file;
  try {
    file = FileHandle::open(path, FileHandle::Mode::read);
  } catch (const std::system_error& error) {
    if (error.code().value() == ENOENT || error.code().value() == ENOTDIR) return std::nullopt;
    throw;
  }

  // The size is only a hint: the file may be growing, and those of the kernel report none.
  std::string bytes(file.size() + 1, '\0');
  std::size_t length = 0;
  while ((length += file.readAt(length, std::span(bytes).subspan(length))) == bytes.size()) bytes.resize(length * 2);
  bytes.resize(length);
  return bytes;
}

Data mapFile(const std::string& path) {
  const FileHandle file = FileHandle::open(path, FileHandle::Mode::read);
  const std::uint64_t size = file.size();
  if (!std::in_range<std::size_t>(size)) throwSystemError(path, EOVERFLOW);
  return size == 0 ? Data() : Data(std::make_shared<MappedStorage>(file, size, path));
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  writeFileAtomically(path, [bytes](FileHandle& file) { file.write(bytes); });
}

void writeFileAtomically(const std::string& path, const std::function<void(FileHandle&)>& writeContents) {
  TemporaryFile file = createTemporaryFile(removingLastPathComponent(path), unfinishedPrefixFor(path));
  try {
    writeContents(file.handle);
    file.handle.sync();
    file.handle.close();
    checkedCall(path, [&] { return rename(file.path.c_str(), systemPath(path)); });
  } catch (...) {
    unlink(file.path.c_str());
    throw;
  }
  syncFolderOf(path);
}

void removeUnfinishedWrites(const std::string& path) {
  DIR* const folder = opendir(appendingPathComponent(removingLastPathComponent(path), ".").c_str());
  if (!folder) return;
  const ScopeExit closeFolder([&] { closedir(folder); });
  const std::string prefix = unfinishedPrefixFor(path);
  while (const dirent* const entry = readdir(folder)) {
    if (std::string_view(entry->d_name).starts_with(prefix)) unlinkat(dirfd(folder), entry->d_name, 0);
  }
}

void syncFolderOf(const std::string& path) {
  FileHandle::open(appendingPathComponent(removingLastPathComponent(path), "."), FileHandle::Mode::read).sync();
}

void createFolder(const std::string& path, FolderAccess access) {
  checkedCall(path, [&] { return mkdir(systemPath(path), static_cast<mode_t>(access)); });
}

void createFolders(const std::string& path, FolderAccess access) {
  std::size_t end = 0;
  do {
    end = path.find('/', end + 1);
    const std::string folder = path.substr(0, end);
    if (mkdir(systemPath(folder), static_cast<mode_t>(access)) == 0) continue;
    if (const int code = errno; !isFolder(folder)) throwSystemError(folder, code);
  } while (end != path.npos);
}

TemporaryFile createTemporaryFile(std::string_view folder, std::string_view prefix) {
  std::string path = temporaryNameTemplate(folder, prefix);
  FileHandle handle(mkostemp(path.data(), O_CLOEXEC));
  if (!handle.isOpen()) throwSystemError(path);
  return {std::move(path), std::move(handle)};
}

std::string createTemporaryFolder(std::string_view folder, std::string_view prefix) {
  std::string path = temporaryNameTemplate(folder, prefix);
  if (!mkdtemp(path.data())) throwSystemError(path);
  return path;
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

std::optional<std::string> homeFolder(const std::string& user) {
  if (const char* const home = std::getenv("HOME"); user.empty() && home && *home) return home;

  constexpr std::size_t kLongestEntry = 64 * 1024;
  std::string texts(kLongestEntry, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (user.empty()) {
    getpwuid_r(getuid(), &entry, texts.data(), texts.size(), &found);
  } else if (!holdsZeroByte(user)) {
    getpwnam_r(user.c_str(), &entry, texts.data(), texts.size(), &found);
  }
  if (!found) return std::nullopt;
  return found->pw_dir;
}

std::string userConfigFolder() { return userFolder("XDG_CONFIG_HOME", ".config"); }
std::string userDataFolder() { return userFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace orvane
