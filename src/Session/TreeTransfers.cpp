#include "src/Session/TreeTransfers.h"

#include <algorithm>

#include <OrvaneKit/DAVRequest/TransferMethods.h>
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "platform/Files.h"
#include "platform/HTTPStatus.h"
#include "platform/Path.h"
#include "platform/ScopeExit.h"
#include "src/ServiceRequests/TransferRequests.h"

namespace orvane {
namespace {

/// A server whose folders hold themselves has no deepest one.
constexpr int kDeepestDownload = 256;

/// Quoting lets one kind of query through, so a name that holds it would stand for another resource.
bool isAddressable(std::string_view name) { return OrvaneKitstringByURLQuoting(name).find('?') == name.npos; }

struct UploadEntry {
  std::string localPath;
  std::string diskPath;
  bool isFolder;
};

/// What lies below `folder`, a folder before its contents. None when the disk could not hold some of it.
std::optional<std::vector<UploadEntry>> entriesToUpload(const std::string& folder, std::string_view diskPath) {
  std::vector<UploadEntry> entries;
  for (const std::string& path : enumerateTree(folder)) {
    std::string localPath = appendingPathComponent(folder, path);
    const FileStatus status = fileStatus(localPath).value_or(FileStatus());
    // The walk does not enter a link to a folder, whose copy would be empty.
    const bool canBeSent = status.isRegular || (status.isFolder && !isSymbolicLink(localPath));
    if (!canBeSent || !isAddressable(path)) return std::nullopt;
    entries.push_back({std::move(localPath), appendingPathComponent(diskPath, path), status.isFolder});
  }
  return entries;
}

enum class Upload { stored, refused, brokenOff };

Upload _uploadLocalFileAtPath(QVVelloxSession& disk, const std::string& localPath, std::string_view diskPath) {
  const std::string uri = disk._velloxPathForURI(diskPath);
  const auto request = unlessRefused(
      [&] { return QVDAVPut::putRequestWithSession(disk._sessionData(), localPath, uri, disk._lockTokenForURI(uri)); });
  if (disk._synchronousTransactionStatus(request)) return Upload::stored;
  // After a redirection or a client error, whatever may be at the path is somebody else's (RFC 9110, 15.4 and 15.5).
  const bool wasTurnedAway = !request || (request->httpStatusCode() >= 300 && request->httpStatusCode() < 500);
  return wasTurnedAway ? Upload::refused : Upload::brokenOff;
}

Upload uploadFolder(QVVelloxSession& disk, const std::string& localPath, std::string_view diskPath) {
  const auto entries = entriesToUpload(localPath, diskPath);
  if (!entries || !disk.createDirectoryAtPath(diskPath)) return Upload::refused;
  const bool isWhole = std::ranges::all_of(*entries, [&](const UploadEntry& entry) {
    return entry.isFolder ? disk.createDirectoryAtPath(entry.diskPath)
                          : _uploadLocalFileAtPath(disk, entry.localPath, entry.diskPath) == Upload::stored;
  });
  return isWhole ? Upload::stored : Upload::brokenOff;
}

/// Whether `name` stands for an entry of a folder, and cannot lead out of it.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos && name.find('\0') == name.npos;
}

/// The length that a resource's information gives, when it gives one.
std::optional<std::int64_t> lengthIn(const Value& infos) {
  const std::int64_t* const length = infos[kQVContentLength].ifInteger();
  return length ? std::optional(*length) : std::nullopt;
}

struct Member {
  std::string diskName;
  std::string localName;
  bool isFolder;
  std::optional<std::int64_t> length;  ///< As the listing gives it.
};

/// None for a name that is unsafe, or that does not lie directly in the folder. `folderDepth` counts the segments of
/// the folder's path on the server; a member's path has the same number, since it lacks the owner's name.
std::optional<Member> memberFrom(const Value& infos, std::size_t folderDepth) {
  const std::string& path = infos[kQVURI].asString();
  const std::string diskName(lastPathComponent(path));
  const std::string& displayName = infos[kQVDisplayName].asString();
  // Display names are unquoted, which makes "A" of a name that really is "%41".
  const std::string& localName = displayName == OrvaneKitstringByURLUnquoting(diskName) ? diskName : displayName;

  if (pathComponents(path).size() != folderDepth || !isAddressable(diskName)) return std::nullopt;
  if (!isPlainName(diskName) || !isPlainName(localName)) return std::nullopt;
  return Member{diskName, localName, infos[kQVIsCollection].boolValue() || path.ends_with('/'), lengthIn(infos)};
}

// Neither of the next two writes over anything, so two members of one name fail the download.

/// A body of another length than `length`, when that is known, is not the file: it was cut short, or has changed.
bool _downloadFile(QVVelloxSession& disk, std::string_view diskPath, const std::string& localPath,
                   std::optional<std::int64_t> length) {
  const auto file = std::make_shared<FileHandle>(FileHandle::open(localPath, FileHandle::Mode::create));
  const auto request =
      std::make_shared<OrvaneKitDAVGetToFile>(disk._sessionData(), disk._velloxPathForURI(diskPath), file);
  request->dispatch();
  const bool hasBody = !request->error() || request->httpStatusCode() == kStatusNoContent;
  return hasBody && (!length || request->readLength() == *length);
}

bool _downloadDir(QVVelloxSession& disk, std::string_view diskPath, const std::string& localPath, int levelsLeft) {
  const std::optional<Array> members = levelsLeft > 0 ? disk._detailedContentsAtPath(diskPath) : std::nullopt;
  if (!members) return false;
  createFolder(localPath);

  const std::size_t depth = pathComponents(standardizedPath(disk._velloxPathForURI(diskPath))).size();
  return std::ranges::all_of(*members, [&](const Value& infos) {
    const std::optional<Member> member = memberFrom(infos, depth);
    if (!member) return false;
    const std::string from = appendingPathComponent(diskPath, member->diskName);
    const std::string to = appendingPathComponent(localPath, member->localName);
    return member->isFolder ? _downloadDir(disk, from, to, levelsLeft - 1)
                            : _downloadFile(disk, from, to, member->length);
  });
}

}  // namespace

bool _uploadPath(QVVelloxSession& disk, const std::string& localPath, std::string_view diskPath) {
  const Upload outcome = (isFolder(localPath) ? uploadFolder : _uploadLocalFileAtPath)(disk, localPath, diskPath);
  if (outcome == Upload::brokenOff) disk.removeFileAtPath(diskPath);
  return outcome == Upload::stored;
}

bool _downloadPath(QVVelloxSession& disk, const std::string& diskPath, const std::string& localPath) {
  if (fileExists(localPath)) return false;
  // A file is held to the length that these give, as a folder's members are held to their listing's.
  const std::optional<Value> infos = disk._detailedAttributesAtPath(diskPath);
  if (!infos) return false;

  const std::string folder = createTemporaryFolder(kTemporaryFolder, _tempFilePrefix());
  const ScopeExit removeFolder([&] { removeTree(folder); });
  const std::string item = appendingPathComponent(folder, _baseName(localPath));
  const bool isWhole = (*infos)[kQVIsCollection].boolValue() ? _downloadDir(disk, diskPath, item, kDeepestDownload)
                                                             : _downloadFile(disk, diskPath, item, lengthIn(*infos));
  if (isWhole) moveTree(item, localPath);
  return isWhole;
}

}  // namespace orvane
