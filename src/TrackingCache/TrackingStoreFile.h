#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <OrvaneKit/TrackingCache/QVSystemLock.h>

#include "platform/Files.h"
#include "src/TrackingCache/TrackingStore.h"

namespace orvane {

/// The file of a tracking store, lent to one action at a time among all threads and processes. The decoded store is
/// kept between actions for as long as the file is the one that it came from. Fails as `QVTrackingCache` describes.
class TrackingStoreFile {
 public:
  explicit TrackingStoreFile(std::string parentPath);

  const std::string& parentPath() const { return _parentPath; }

  /// Answers what `question` does. Without a file there is nothing to lock: it sees an empty store, and the disk stays
  /// as it is.
  template <typename Question>
  auto read(Question question) {
    if (isMissing(_path)) return question(TrackingStore());
    const std::lock_guard guard(_mutex);
    const std::unique_lock lock = lockAndLoad();
    return question(std::as_const(_loaded->store));
  }

  /// Saves what `action` makes of the store. When it throws, nothing has changed.
  void update(const std::function<void(TrackingStore&)>& action);

 private:
  /// Tells the files of any two writes apart, which times and inode numbers do not.
  struct Stamp {
    std::string head;
    std::uint64_t size;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };

  struct Loaded {
    TrackingStore store;
    std::optional<Stamp> stamp;  ///< None for the empty store that stands in for a missing file.
  };

  static Stamp stampOf(std::string_view archive);
  Stamp stampOnDisk() const;
  std::unique_lock<QVSystemLock> lockAndLoad();
  void load();
  Stamp save(const TrackingStore& store) const;
  void saveDump(const TrackingStore& store) const;

  const std::string _parentPath;
  const std::string _path;
  std::mutex _mutex;              // Taken before _lock, which does not tell the threads of one object apart.
  QVSystemLock _lock;             // Guarded by _mutex.
  std::optional<Loaded> _loaded;  // Guarded by _mutex.
};

}  // namespace orvane
