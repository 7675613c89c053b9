// The local file system. Unless a function says otherwise, a failure throws `std::system_error`, whose code is the
// `errno` value. A path that holds a 0 byte names nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/FileHandle.h>

namespace orvane {

struct FileStatus {
  bool isRegular = false;
  bool isFolder = false;
  std::uint64_t size = 0;
};

/// The status of what `path` leads to, through any symbolic links; none when it cannot be had. These never throw.
std::optional<FileStatus> fileStatus(const std::string& path);
inline bool fileExists(const std::string& path) { return fileStatus(path).has_value(); }
inline bool isFolder(const std::string& path) { return fileStatus(path).value_or(FileStatus()).isFolder; }

/// Whether `path` itself is a link, wherever it leads. Never throws.
bool isSymbolicLink(const std::string& path);

/// Whether nothing is at `path`, or the user is shut out before reaching its folder. Unlike `!fileExists`, it is false
/// when the folder or the disk merely fails to tell. Never throws.
bool isMissing(const std::string& path);

/// The whole file, or none when it is missing. A file that is there but cannot be read throws.
std::optional<std::string> readFile(const std::string& path);

/// The whole file, mapped read-only; no descriptor stays open. The file must not shrink while the data lives.
Data mapFile(const std::string& path);

/// Whenever the process or the machine stops, `path` holds its old contents or the new ones, whole. Only its user
/// may read the new file.
void writeFileAtomically(const std::string& path, std::string_view bytes);
void writeFileAtomically(const std::string& path, const std::function<void(FileHandle&)>& writeContents);

/// Removes what processes left behind that died in `writeFileAtomically` for `path`, as far as it can. The caller keeps
/// other writers of `path` out. Never throws.
void removeUnfinishedWrites(const std::string& path);

/// Returns once the name `path`, as its folder lists it, has reached the disk.
void syncFolderOf(const std::string& path);

/// The permissions of a new folder, before the process's umask.
enum class FolderAccess : unsigned { ordinary = 0777, userOnly = 0700 };

/// Makes one folder; nothing may exist at `path`.
void createFolder(const std::string& path, FolderAccess access = FolderAccess::ordinary);

/// Makes the folder and those above it, as far as they are missing.
void createFolders(const std::string& path, FolderAccess access = FolderAccess::ordinary);

/// Where the library makes its temporary files and folders.
inline constexpr char kTemporaryFolder[] = "/tmp";

struct TemporaryFile {
  std::string path;
  FileHandle handle;  ///< Open for writing.
};

/// A new file (0600) or folder (0700) in `folder`, whose name starts with `prefix`. The caller removes it.
TemporaryFile createTemporaryFile(std::string_view folder, std::string_view prefix);
std::string createTemporaryFolder(std::string_view folder, std::string_view prefix);

/// The paths, relative to `folder`, of everything below it: sorted by name, a folder before its contents. Symbolic
/// links are listed and not entered.
std::vector<std::string> enumerateTree(const std::string& folder);

/// Removes a file, or a folder with all that it holds, without following symbolic links. Answers whether nothing is
/// left at `path`, and never throws.
bool removeTree(const std::string& path);

/// Copies a file, or a folder with all that it holds; symbolic links are copied as links. Nothing may exist at
/// `destination`, and nothing is left there after a failure.
void copyTree(const std::string& source, const std::string& destination);

/// Moves a file or a folder; nothing may exist at `destination`. Between file systems, the source is removed only
/// once its copy is on the disk, and the copy stays even if that removal fails.
void moveTree(const std::string& source, const std::string& destination);

/// `path` as seen from the root instead of from the working folder; unchanged when there is none. Never throws.
std::string absolutePath(const std::string& path);

/// The home folder of `user`, by default of the process's own; none when there is no such user. Never throws.
std::optional<std::string> homeFolder(const std::string& user = {});

/// `$XDG_CONFIG_HOME` or else "~/.config", and `$XDG_DATA_HOME` or else "~/.local/share", without a trailing "/".
/// They need not exist.
std::string userConfigFolder();
std::string userDataFolder();

}  // namespace orvane
