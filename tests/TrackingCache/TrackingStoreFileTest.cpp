/*
 * Runs a tracking cache against a real store file in a temporary folder and checks what is left on
 * disk as well as what the calls return. The fixture's cache and path name the same store, so a
 * test can drive the cache, or put bytes at the path for the next call to read. Work that has to
 * die or compete for the store runs in a forked child, whose wait status carries the verdict back.
 * Size limits on files make a write fail or kill its process at a chosen byte. Whether the store's
 * lock is free is asked through another lock object on the same path.
 */
#include <gmock/gmock.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

#include <OrvaneKit/TrackingCache/QVSystemLock.h>

#include "platform/PropertyList.h"
#include "platform/Text.h"
#include "src/TrackingCache/TrackingArchive.h"
#include "tests/TrackingCache/TruthEntries.h"
#include "tests/harness/Repeated.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::StartsWith;
using testing::ThrowsMessage;

/// Runs `work` in a copy of this process, which exits with 0 unless that throws or fails the test.
pid_t inChild(const std::function<void()>& work) {
  // The parent leaves here with the child's id, or with -1 when no child could be made; the child
  // gets 0 and goes on.
  if (const pid_t child = fork(); child != 0) return child;
  try {
    // An exception that got out of here would unwind into the child's copy of the test runner,
    // which would then carry on with the tests.
    work();
  } catch (...) {
    _exit(1);
  }
  // No destructors run on this way out, so the child does not remove the temporary folder that the
  // parent still uses. The failure state was copied by the fork, so a failure recorded before it
  // also gives 1.
  _exit(testing::Test::HasFailure() ? 1 : 0);
}

// Gives the raw wait status, to be read with WIFSIGNALED and the like; 0 means a normal exit with
// code 0. If the wait fails, the result stays -1 and so never passes for success.
int statusOf(pid_t child) {
  int status = -1;
  waitpid(child, &status, 0);
  return status;
}

/// A write beyond `size` bytes of any file raises SIGXFSZ, and fails when the process lives on.
void limitFileSize(rlim_t size) {
  rlimit limit{};
  // The hard limit is read and kept, as lowering it could not be undone without privileges. With
  // the soft limit alone changed, a later call with RLIM_INFINITY raises it again as far as the
  // hard limit.
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(size, limit.rlim_max);
  setrlimit(RLIMIT_FSIZE, &limit);
}

/// Runs `work` where a few thousand nested calls would overflow the stack.
void onSmallStack(std::function<void()> work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 128 KiB shared among 5,000 nested calls is about 26 bytes for each, less than their frames
  // take.
  pthread_attr_setstacksize(&attributes, 128 * 1024);
  const auto run = [](void* argument) -> void* {
    (*static_cast<std::function<void()>*>(argument))();
    return nullptr;
  };
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
  // The thread works on a pointer to the parameter of this call, so the call must not return
  // before the thread ends.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// The iterator's own descriptor is counted too. It is there in each count, so two counts can still
// be compared.
std::ptrdiff_t openDescriptors() { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); }

class TrackingStoreFileTest : public testing::Test {
 protected:
  // Declared first, as the other two are built from it; it is also destroyed last, after the
  // cache.
  TemporaryFolder folder;
  const std::string path = folder.path("store/TrackingStore");
  QVTrackingCache cache{folder.path("store")};
};

TEST_F(TrackingStoreFileTest, QuestionsMakeNothingAndWritesMakePrivateFiles) {
  const std::ptrdiff_t descriptors = openDescriptors();
  // Nothing has been stored yet, and these questions must not create even the store's folder.
  EXPECT_FALSE(cache.isPathTracked("/a", true));
  EXPECT_FALSE(cache.unacknowledgedChangesFoundForResourceAtPath("/a"));
  EXPECT_THAT(enumerateTree(folder.path()), IsEmpty());

  // Unlike the questions above, this call writes: the store exists afterwards although no path is
  // tracked.
  EXPECT_THAT(cache.changesForTrackedPaths(), IsEmpty());
  EXPECT_TRUE(fileExists(path));
  cache.setTrackedPaths({"/a"});
  cache.applyChanges({entry("F", "/a/f \u00e9")}, true, true);
  // The comparison is exact, so a permission for the group or others on any file in the folder,
  // the dump included, fails it.
  for (const auto& file : fs::directory_iterator(folder.path("store"))) {
    EXPECT_EQ(file.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << file;
  }
  const std::string dump = readFile(path + ".strings").value();
  // These two bytes are the byte order mark of little-endian UTF-16.
  EXPECT_TRUE(dump.starts_with("\xFF\xFE"));
  EXPECT_EQ(readPropertyList(dump)["ResourceInfo"]["children"]["a"]["children"]["f \u00e9"]["Guid"], Value("F"));
  EXPECT_EQ(openDescriptors(), descriptors);

  // The same cache object must cope with its folder vanishing between two calls.
  removeTree(folder.path("store"));
  EXPECT_THAT(cache.changesForTrackedPaths(), IsEmpty());
  cache.setParentPath("~/elsewhere");
  EXPECT_EQ(cache.parentPath(), *homeFolder() + "/elsewhere");
}

TEST_F(TrackingStoreFileTest, AFailedCallIsReportedAndChangesNothing) {
  cache.setTrackedPaths({"/a"});
  Dictionary unarchivable = entry("F", "/a/f");
  // A pointer to an int is a value that cannot be archived, so the call has to fail, and the entry
  // must not be known afterwards.
  unarchivable.set(kQVProperties, Dictionary{{"urn:x", std::make_shared<int>()}});
  EXPECT_THROW(cache.applyChanges({unarchivable}, true, true), InvalidArgumentException);
  EXPECT_FALSE(cache.infoForResourceAtPath("/a/f"));

  // By default this signal ends the process. Ignored, it leaves the write to fail with an error,
  // which the cache can report.
  std::signal(SIGXFSZ, SIG_IGN);
  limitFileSize(10);
  EXPECT_THROW(cache.setTrackedPaths({"/b"}), InternalInconsistencyException);
  // The limit holds for the whole process, so it is lifted before anything else is written.
  limitFileSize(RLIM_INFINITY);
  EXPECT_EQ(cache.trackedPaths(), Set{"/a"});
  EXPECT_TRUE(QVSystemLock(path).tryLock());

  // The new parent would lie below the store, which is a regular file, so no directory can exist
  // there whatever the user's rights.
  cache.setParentPath(path + "/below");
  EXPECT_THAT([&] { cache.setTrackedPaths({}); },
              ThrowsMessage<InternalInconsistencyException>(
                  AllOf(StartsWith("Attempt to write cache and parent directory doesn't exist ("),
                        EndsWith(", src/TrackingCache/QVTrackingCache:92)"))));
}

TEST_F(TrackingStoreFileTest, AStoreThatCannotBeReadIsNeverOverwritten) {
  cache.setTrackedPaths({"/a"});
  const std::string whole = readFile(path).value();
  // One byte short, not an archive at all, and empty. An empty file counts as damage, whereas a
  // missing one is an empty store.
  for (const std::string& damaged : {whole.substr(0, whole.size() - 1), std::string("garbage"), std::string()}) {
    folder.write("store/TrackingStore", damaged);
    EXPECT_THROW(cache.isPathTracked("/a"), InvalidArchiveException);
    EXPECT_THROW(cache.setTrackedPaths({}), InvalidArchiveException);
    EXPECT_EQ(readFile(path), damaged);
  }

  fs::remove(path);
  // Opening a link to itself fails, yet something is there. Taken for a missing store, it would be
  // replaced by a new one.
  fs::create_symlink(path, path);  // Unreadable for the superuser too.
  EXPECT_THROW(cache.isPathTracked("/a"), InternalInconsistencyException);
  EXPECT_THROW(cache.setTrackedPaths({}), InternalInconsistencyException);
  // This looks at the link itself, so it shows that no new file was renamed over it.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_TRUE(QVSystemLock(path).tryLock());
}

TEST_F(TrackingStoreFileTest, RejectsInconsistentArchives) {
  cache.applyChanges({entry("A", "/a/"), entry("X", "/a/x"), entry("R", "/r")}, false, true);
  // X moves from "/a/x" to "/y" and R is no longer listed, which gives the archive a proxy at the
  // old place and a removed resource.
  cache.applyChanges({entry("A", "/a/"), entry("X", "/y")}, true, true);
  // Positions of the objects in the archive. They follow the order in which the store is written,
  // so a change of that order has to be made here too.
  enum { top, root, a, proxy, moved, removed };
  std::vector<KeyedCoder> objects;
  KeyedUnarchiver unarchiver(Data(readFile(path).value()));
  while (std::optional<KeyedCoder> object = unarchiver.next()) objects.push_back(*object);
  const auto load = [](const std::vector<KeyedCoder>& some) {
    KeyedArchiver archiver;
    for (const KeyedCoder& object : some) archiver.add(object);
    unarchiveStore(archiver.data());
  };
  // If the undamaged objects did not load, the expectations below would hold for the wrong reason.
  ASSERT_NO_THROW(load(objects));

  // The plus turns an enumerator into an int, which in these fields refers to an object by
  // position. So "parent" set to a on a itself makes it its own parent, root among the children of
  // a closes a loop, and 99 and -1 refer to no object.
  const struct {
    int object;
    const char* key;
    Value value;
  } faults[] = {{top, "TrackingPrefs", Value()},
                {top, "ResourceInfo", +a},
                {top, "RemovedResources", Dictionary()},
                {top, "RemovedResources", Dictionary{{"/y", Dictionary{{"X", +moved}}}}},
                {root, "parent", +a},
                {a, "parent", +a},
                {a, "parent", -1},
                {a, "name", "b"},
                {a, "children", Dictionary{{"x", +proxy}, {"loop", +root}}},
                {proxy, "proxy", +proxy},
                {proxy, "proxiedResource", 99},
                {proxy, "ChangeReceipt", "receipt"},
                {moved, "proxy", Null()},
                {moved, "proxy", +a},
                {moved, "parent", +proxy},
                {moved, "ContentVersion", "text"},
                {removed, "isRemoved", false}};
  for (const auto& fault : faults) {
    // A fresh copy for each fault, so that just one is present at a time.
    std::vector<KeyedCoder> damaged = objects;
    damaged[fault.object].fields.set(fault.key, fault.value);
    EXPECT_THROW(load(damaged), InvalidArchiveException) << fault.object << ' ' << fault.key;
  }
  objects[moved].version = 2;
  EXPECT_THROW(load(objects), InvalidArchiveException);
}

// Written on narrowing {"/"} to {"/one/a", "/two"} by the store as it was before a collection above a tracked path was
// left nothing of its own: it holds such a collection with its GUID, a chain of two proxies, a removal, properties, a
// client identifier and an incomplete mirror.
TEST_F(TrackingStoreFileTest, ReadsAndWritesAStoreOfTheEarlierVersionAsItWas) {
  const std::string older =
      readFile(ORVANEKIT_TESTS_FOLDER "/TrackingCache/stores/NarrowedByTheEarlierVersion").value();
  folder.write("store/TrackingStore", older);
  EXPECT_EQ(cache.trackedPaths(), (Set{"/one/a", "/two"}));
  // The GUID and versions known at a path, with "-" for an unknown content version.
  const auto knownAt = [&](std::string_view path) -> std::string {
    const std::optional<Dictionary> info = cache.infoForResourceAtPath(path);
    if (!info) return "";
    const Value& content = (*info)[kQVContentVersion];
    // For example, content version 4 and properties version 1 of F give "F 4 1"; a path without
    // info gives an empty string.
    return concat((*info)[kQVGuid].asString(), ' ', content.isNone() ? "-" : content.description(), ' ',
                  (*info)[kQVPropertiesVersion].description());
  };
  const struct {
    const char* path;
    const char* known;
    bool isRefused;
  } places[] = {
      {"/", "", true},        {"/one", "one 1 2", true}, {"/one/a", "A 1 1", true}, {"/one/a/f", "F 4 1", true},
      {"/one/a/x", "", true}, {"/two", "two - 1", true}, {"/two/x", "", true},      {"/two/y", "X 1 1", true},
      {"/two/r", "", true},   {"/two/y/n", "", true},    {"/two/z", "", false},     {"/one/b", "", false}};
  // Having no info does not decide the second answer: "/two/r", which was removed, still has
  // changes to acknowledge, while "/two/z" has none.
  for (const auto& [path, known, isRefused] : places) {
    EXPECT_EQ(knownAt(path), known) << path;
    EXPECT_EQ(cache.unacknowledgedChangesFoundForResourceAtPath(path), isRefused) << path;
  }

  // This call also writes the store again, which the comparison of the archives below relies on.
  const Array changes = cache.changesForTrackedPaths();
  EXPECT_THAT(summaryOf(changes), ElementsAre("F /one/a/f", "X /two/y", "-R /two/r/"));
  EXPECT_EQ(changes[0], Value(Dictionary{{kQVChangeReceipt, "A322F925-AC7A-4F8A-AC0E-9B9CF28006A8"},
                                         {kQVContentVersion, 4},
                                         {kQVPropertiesVersion, 1},
                                         {kQVGuid, "F"},
                                         {kQVClientId, "c1"},
                                         {kQVParentGuid, "A"},
                                         {kQVIsCollection, false},
                                         {kQVProperties, Dictionary{{"urn:x", Dictionary{{"colour", "red"}}}}},
                                         {kQVLocation, "/one/a/f"}}));
  EXPECT_EQ(changes[2], Value(Dictionary{{kQVChangeReceipt, "1FA157D4-C8D3-44DC-8849-4C37B286232E"},
                                         {kQVResourceRemoved, true},
                                         {kQVPropertiesVersion, 1},
                                         {kQVGuid, "R"},
                                         {kQVClientId, "(null)"},
                                         {kQVParentGuid, "two"},
                                         {kQVIsCollection, true},
                                         {kQVProperties, Dictionary()},
                                         {kQVLocation, "/two/r/"}}));

  // Written again, it holds the same objects, each with the same fields.
  const auto objectsIn = [](const std::string& archive) {
    std::vector<Value> objects;
    KeyedUnarchiver unarchiver{Data(archive)};
    while (std::optional<KeyedCoder> object = unarchiver.next()) {
      // Left out of the comparison, so that a rewrite may change it.
      object->fields.erase("WriteStamp");
      objects.emplace_back(
          Dictionary{{"class", object->className}, {"version", object->version}, {"fields", object->fields}});
    }
    return objects;
  };
  EXPECT_EQ(objectsIn(readFile(path).value()), objectsIn(older));

  // Setting the paths again leaves the collection above them nothing of its own, and all else as it was.
  cache.setTrackedPaths(cache.trackedPaths());
  // This path had info before, "one 1 2" in the table above.
  EXPECT_FALSE(cache.infoForResourceAtPath("/one"));
  EXPECT_EQ(cache.changesForTrackedPaths(), changes);
}

TEST_F(TrackingStoreFileTest, CopesWithATreeOfAnyDepth) {
  constexpr std::size_t kDepth = 5'000;
  onSmallStack([&] {
    TrackingStore store;
    // A plain pointer that walks down while the root owns the whole chain. The store is destroyed
    // on the small stack as well, so that must not recurse by level either.
    QVTrackingCollection* deepest = store.root.get();
    for (std::size_t i = 0; i < kDepth; ++i) {
      deepest = deepest->addResource(std::make_unique<QVTrackingCollection>("d", concat(i)))->asCollection();
    }
    folder.write("store/TrackingStore", archiveStore(store).view());

    cache.setTrackedPaths({"/d"});
    EXPECT_TRUE(cache.infoForResourceAtPath(repeated("/d", kDepth)));
    // With no entries given for "/d", the whole chain goes, and is reported as one removal of its
    // top, whose GUID is 0.
    EXPECT_THAT(summaryOf(cache.refreshPaths({"/d"}, {})), ElementsAre("-0 /d/"));
  });
}

TEST_F(TrackingStoreFileTest, AKilledWriterLeavesAWholeStoreAndAFreeLock) {
  // The same 50 places each time with another content version, so the version read back tells
  // which write took effect.
  const auto feed = [](int version) {
    Array entries;
    for (int i = 0; i < 50; ++i) entries.emplace_back(entry(concat(i), concat("/a/", i), version));
    return entries;
  };
  cache.applyChanges(feed(0), false, true);
  const std::uint64_t size = fileStatus(path)->size;
  const std::vector<std::string> files = enumerateTree(folder.path());

  // The writer dies at that byte: within the store, or, once that is in place, within the larger dump.
  int version = 0;
  for (const std::uint64_t lastByte : {std::uint64_t{0}, size / 2, size - 1, size, 2 * size}) {
    const int status = statusOf(inChild([&] {
      // SIGKILL cannot be caught, so the writer gets no chance to unlock or tidy up. The handler
      // is set in the child, and the parent keeps its own.
      std::signal(SIGXFSZ, [](int) { raise(SIGKILL); });
      limitFileSize(lastByte);
      cache.applyChanges(feed(version + 1), false, true);
    }));
    EXPECT_TRUE(WIFSIGNALED(status)) << lastByte;
    EXPECT_TRUE(QVSystemLock(path).tryLock());
    // With a limit below the old size the store is cut short and the old one stays; from that size
    // on, the new store fits and the dump is cut. The version read is thus 0, 0, 0, 1 and 2. This
    // needs each new store to be exactly as large as the first.
    if (lastByte >= size) ++version;
    for (const Value& each : feed(version)) {
      EXPECT_EQ(Value(cache.infoForResourceAtPath(each[kQVLocation].asString()))[kQVContentVersion], Value(version));
    }
    // The dead writer must have left something behind, or the check after the next write would
    // prove nothing.
    EXPECT_NE(enumerateTree(folder.path()), files);
    cache.changesForTrackedPaths();
    EXPECT_EQ(enumerateTree(folder.path()), files) << "the next write clears away what the dead one left";
  }
}

TEST_F(TrackingStoreFileTest, ProcessesAndThreadsLoseNoUpdate) {
  constexpr int kWriters = 3;
  constexpr int kUpdates = 15;
  const auto write = [&](QVTrackingCache& store, const std::string& writer) {
    for (int i = 0; i < kUpdates; ++i) {
      const std::string name = concat('/', writer, '-', i);
      store.applyChanges({entry(name, name)}, true, false);
      EXPECT_TRUE(store.unacknowledgedChangesFoundForResourceAtPath(name));
    }
  };
  cache.setTrackedPaths({"/"});
  // The children reach the store through this link and the threads through the real folder, so
  // both spellings must lead to the same lock.
  fs::create_symlink("store", folder.path("alias"));

  std::vector<pid_t> processes;
  for (int i = 0; i < kWriters; ++i) {
    // The children are forked before any thread starts: a fork copies just the calling thread, and
    // a mutex held by another would stay locked in the child.
    processes.push_back(inChild([&] {
      QVTrackingCache own(folder.path("alias"));
      write(own, concat("process", i));
    }));
  }
  std::vector<std::thread> threads;
  // The threads share one cache object, whereas each child makes its own.
  for (int i = 0; i < kWriters; ++i) threads.emplace_back(write, std::ref(cache), concat("thread", i));
  for (std::thread& thread : threads) thread.join();
  for (const pid_t process : processes) EXPECT_EQ(statusOf(process), 0);

  // 2 * 3 * 15 = 90 changes; an update overwritten by another writer would leave fewer.
  EXPECT_EQ(cache.changesForTrackedPaths().size(), 2u * kWriters * kUpdates);
}

TEST(SystemLockTest, HasOneHolderAtATime) {
  const TemporaryFolder folder;
  // The folder of the first path does not exist yet, and in that of the second no file can be
  // made; the rules are the same for both.
  for (const std::string& path : {folder.path("new/file"), std::string("/proc/nowhere/file")}) {
    SCOPED_TRACE(path);
    auto first = std::make_unique<QVSystemLock>(path);
    QVSystemLock second(path);
    EXPECT_TRUE(first->tryLock());
    EXPECT_FALSE(first->tryLock());
    // The holder may call this again without blocking. It does not nest, as the single unlock
    // further down frees the lock.
    first->lock();
    // An unlock by an object that does not hold the lock has no effect, as the next line shows.
    second.unlock();
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(QVSystemLock(path + "2").tryLock());
    first->unlock();
    EXPECT_TRUE(second.tryLock());

    std::atomic<bool> isFreed = false;
    std::thread waiter([&] {
      first->lock();
      EXPECT_TRUE(isFreed);
    });
    // Set before the unlock; the other way round, the waiter could get the lock and still read
    // false.
    isFreed = true;
    second.unlock();
    waiter.join();
    // The waiting thread has ended, yet the lock is still held: it belongs to the object, and goes
    // when that is destroyed.
    EXPECT_FALSE(second.tryLock());
    first.reset();
    EXPECT_TRUE(second.tryLock());
  }
  QVSystemLockRunUnitTest();
}

}  // namespace
}  // namespace orvane::test
