#include "src/TrackingCache/TrackingStoreFile.h"

#include <system_error>

#include <OrvaneKit/platform/Encoding.h>

#include "platform/Path.h"
#include "platform/Text.h"
#include "src/TrackingCache/TrackingArchive.h"

namespace orvane {
namespace {

/// How the store reports a folder that it cannot make: by a fixed text, source and line, which callers may look for.
constexpr char kMissingFolderText[] = "Attempt to write cache and parent directory doesn't exist";
constexpr char kMissingFolderSource[] = "src/TrackingCache/QVTrackingCache";
constexpr int kMissingFolderLine = 92;

/// Does `action`, and reports a failure of the file system as the store's own.
template <typename Action>
auto attempt(std::string_view problem, const char* method, int line, Action action) {
  try {
    return action();
  } catch (const std::system_error& failure) {
    throw InternalInconsistencyException(concat(problem, ": ", failure.what()), method,
                                         "src/TrackingCache/TrackingStoreFile", line);
  }
}

}  // namespace

TrackingStoreFile::TrackingStoreFile(std::string parentPath)
    : _parentPath(std::move(parentPath)),
      _path(absolutePath(appendingPathComponent(_parentPath, "TrackingStore"))),
      _lock(_path) {}

void TrackingStoreFile::update(const std::function<void(TrackingStore&)>& action) {
  try {
    createFolders(std::string(removingLastPathComponent(_path)), FolderAccess::userOnly);
  } catch (const std::system_error&) {
    throw InternalInconsistencyException(kMissingFolderText, __func__, kMissingFolderSource, kMissingFolderLine);
  }
  const std::lock_guard guard(_mutex);
  const std::unique_lock lock = lockAndLoad();

  // The store is not among what is kept while it differs from the file.
  TrackingStore store = std::move(_loaded->store);
  _loaded.reset();
  action(store);
  store.indexChanges();
  Stamp stamp = save(store);
  saveDump(store);
  _loaded = Loaded{std::move(store), std::move(stamp)};
}

std::unique_lock<QVSystemLock> TrackingStoreFile::lockAndLoad() {
  return attempt("Cannot read the tracking store", __func__, __LINE__, [&] {
    std::unique_lock lock(_lock);
    if (!_loaded || isMissing(_path) || _loaded->stamp != stampOnDisk()) load();
    return lock;
  });
}

void TrackingStoreFile::load() {
  _loaded.reset();
  Loaded loaded;
  if (std::optional<std::string> archive = readFile(_path)) {
    loaded.stamp = stampOf(*archive);
    loaded.store = unarchiveStore(Data(std::move(*archive)));
    loaded.store.indexChanges();
  }
  _loaded = std::move(loaded);
}

TrackingStoreFile::Stamp TrackingStoreFile::stampOf(std::string_view archive) {
  return {std::string(archive.substr(0, kStampedLength)), archive.size()};
}

TrackingStoreFile::Stamp TrackingStoreFile::stampOnDisk() const {
  const FileHandle file = FileHandle::open(_path, FileHandle::Mode::read);
  std::string head(kStampedLength, '\0');
  head.resize(file.readAt(0, head));
  return {std::move(head), file.size()};
}

TrackingStoreFile::Stamp TrackingStoreFile::save(const TrackingStore& store) const {
  const Data archive = archiveStore(store);
  removeUnfinishedWrites(_path);
  attempt("Cannot write the tracking store", __func__, __LINE__, [&] { writeFileAtomically(_path, archive.view()); });
  return stampOf(archive.view());
}

void TrackingStoreFile::saveDump(const TrackingStore& store) const {
  const std::string path = _path + ".strings";
  removeUnfinishedWrites(path);
  try {
    // Several times the size of the store, so it is never in memory whole.
    writeFileAtomically(path, [&](FileHandle& file) {
      const auto write = [&](std::string_view text) {
        file.write(encodeText(text, Encoding::utf16LittleEndian, '?').value());
      };
      write("\uFEFF");
      describeStore(store, write);
    });
  } catch (const std::exception&) {
    // The call has taken effect, and nothing reads the dump.
  }
}

}  // namespace orvane
