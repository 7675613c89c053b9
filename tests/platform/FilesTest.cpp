/*
 * Exercises path text handling, file reading, writing and mapping, and the copying, moving and
 * removal of whole trees against the real file system. The tests that make files do so inside a
 * TemporaryFolder, and expected failures are std::system_error exceptions whose codes FailsWith
 * compares. FileSizeLimit provokes write errors halfway, while FileTrees gives its tests one tree
 * and a second place on /dev/shm. The environment, the umask and the handling of SIGXFSZ are set
 * for the whole process and outlast the test that sets them.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Path.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using Mode = FileHandle::Mode;

// The matcher calls what it is given, so pass a lambda and not a result. Error codes compare by
// category as well as by number, so the exception must carry the generic category.
auto FailsWith(int code) {
  return testing::Throws<std::system_error>(
      testing::Property(&std::system_error::code, std::error_code(code, std::generic_category())));
}

// Follows links, so a link shows the permissions of its target.
unsigned permissionsOf(const std::string& path) { return static_cast<unsigned>(fs::status(path).permissions()); }

/// Makes writes beyond that many bytes fail, as on a full disk.
class FileSizeLimit {
 public:
  // Going past the limit raises SIGXFSZ, which ends the process by default; once it is ignored,
  // the write fails with EFBIG instead. Only the soft limit is lowered, because an unprivileged
  // process could not raise a lowered hard limit again.
  explicit FileSizeLimit(rlim_t size) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &_before);
    const rlimit limit{size, _before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &_before); }

 private:
  rlimit _before{};
};

TEST(Path, TakesPathsApart) {
  // In "/a//b//" the slashes at the end do not count, so the last component is "b", and the
  // slashes before it go too, leaving "/a". Standardizing drops ".." at the root, but keeps it at
  // the start of a relative path, where nothing is left to cancel.
  const std::array<const char*, 4> cases[] = {
      // The path, its last component, the rest, and its standard form.
      {"", "", "", ""},
      {"//", "/", "/", "/"},
      {"a", "a", "", "a"},
      {"/a/", "a", "/", "/a"},
      {"/a//b//", "b", "/a", "/a/b"},
      {"/../a/./b/../c", "c", "/../a/./b/..", "/a/c"},
      {"../../a/..", "..", "../../a", "../.."},
      {"a/..", "..", "a", "."},
  };
  for (const auto& [path, last, rest, standard] : cases) {
    EXPECT_EQ(lastPathComponent(path), last) << path;
    EXPECT_EQ(removingLastPathComponent(path), rest) << path;
    EXPECT_EQ(standardizedPath(path), standard) << path;
  }
}

TEST(Path, FindsTheFoldersOfTheUser) {
  const std::string home = std::getenv("HOME");
  EXPECT_EQ(expandingTilde("~"), home);
  EXPECT_EQ(expandingTilde("~/a/"), home + "/a/");
  EXPECT_EQ(expandingTilde("~root/a"), "/root/a");
  // An unknown user leaves the text as it was.
  EXPECT_EQ(expandingTilde("~no-such-user/a"), "~no-such-user/a");

  // A relative folder in the variable is ignored in favour of the default, while an absolute one
  // counts, without its last slash.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("XDG_DATA_HOME", "/data/", 1);
  EXPECT_EQ(userConfigFolder(), home + "/.config");
  EXPECT_EQ(userDataFolder(), "/data");
}

TEST(FileHandle, AppendsTruncatesAndReadsBeyondFourGigabytes) {
  // Lies above 4,294,967,296, so an offset held in 32 bits would wrap.
  constexpr std::uint64_t kFar = 5'000'000'000;
  const TemporaryFolder folder;
  const std::string path = folder.write("file", "abc");
  FileHandle writer = FileHandle::open(path, Mode::append);
  EXPECT_EQ(writer.offset(), 3);
  // This lengthens the file, and the next write must land at the new end, not at the old offset of
  // 3.
  writer.truncate(kFar);
  writer.write("end");
  EXPECT_EQ(writer.offset(), kFar + 3);
  writer.close();
  EXPECT_THAT([&] { writer.write("x"); }, FailsWith(EBADF));

  // Longer than the three bytes left in the file, to show that a short read leaves the rest of the
  // buffer alone.
  std::string buffer = "-----";
  EXPECT_EQ(FileHandle::open(path, Mode::read).readAt(kFar, buffer), 3);
  EXPECT_EQ(buffer, "end--");
  EXPECT_THAT([&] { FileHandle::open(path, Mode::create); }, FailsWith(EEXIST));
}

TEST(Files, TellsAMissingFileFromAnUnreadableOne) {
  const TemporaryFolder folder;
  EXPECT_EQ(readFile(folder.path("missing")), std::nullopt);
  EXPECT_EQ(readFile(folder.write("empty", "")), "");
  EXPECT_THAT([&] { readFile(folder.path()); }, FailsWith(EISDIR));
  // Files in /proc report a size of zero, so the reader has to go on to the end rather than rely
  // on the size.
  EXPECT_THAT(readFile("/proc/self/status").value(), testing::HasSubstr("Threads:"));
}

TEST(Files, APathWithAZeroByteNamesNothing) {
  const TemporaryFolder folder;
  // The suffix keeps the zero byte in the string. Handed on as a C string, the path would end at
  // "file" and hit the file that must be kept.
  const std::string path = folder.write("file", "kept") + "\0.tmp"s;
  EXPECT_FALSE(fileExists(path));
  EXPECT_THAT([&] { writeFileAtomically(path, "lost"); }, FailsWith(EINVAL));
  removeTree(path);
  EXPECT_EQ(folder.read("file"), "kept");
}

TEST(Files, MapsWithoutKeepingADescriptor) {
  const TemporaryFolder folder;
  // Listing the folder may itself open a descriptor, but it does so in both counts, so the
  // comparison holds.
  const std::size_t descriptors = enumerateTree("/proc/self/fd").size();
  const Data data = mapFile(folder.write("file", "bytes"));
  EXPECT_EQ(enumerateTree("/proc/self/fd").size(), descriptors);
  EXPECT_TRUE(removeTree(folder.path("file")));
  EXPECT_EQ(data.view(), "bytes");
  // A mapping of length zero is refused by the system, so empty files need a case of their own.
  EXPECT_TRUE(mapFile(folder.write("empty", "")).empty());
  EXPECT_THAT([&] { mapFile(folder.path("file")); }, FailsWith(ENOENT));
}

TEST(Files, AFailedAtomicWriteLeavesTheOldFileAndNoOther) {
  const TemporaryFolder folder;
  const std::string path = folder.write("store", "first");
  writeFileAtomically(path, "second");
  EXPECT_THAT(
      [&] {
        // The limit lives inside the lambda, so it is lifted as the exception leaves. The five
        // bytes of "third" go beyond its three.
        const FileSizeLimit limit(3);
        writeFileAtomically(path, "third");
      },
      FailsWith(EFBIG));
  EXPECT_EQ(folder.read("store"), "second");
  EXPECT_THAT(enumerateTree(folder.path()), ElementsAre("store"));
}

TEST(Files, KeepsPrivateThingsPrivate) {
  // With no mask, the modes seen below are those that the code asked for, not ones that the mask
  // happened to narrow.
  umask(0);
  const TemporaryFolder folder;
  createFolders(folder.path("a/b/"), FolderAccess::userOnly);
  writeFileAtomically(folder.path("a/b/store"), "secret");
  const TemporaryFile file = createTemporaryFile(folder.path(), ".prefix:");

  EXPECT_THAT(file.path, testing::StartsWith(folder.path(".prefix:")));
  // The folder in between, "a", must be as private as the last one.
  for (const auto& path : {folder.path(), folder.path("a"), folder.path("a/b")}) EXPECT_EQ(permissionsOf(path), 0700);
  for (const auto& path : {file.path, folder.path("a/b/store")}) EXPECT_EQ(permissionsOf(path), 0600);
  EXPECT_THAT([&] { createFolders(folder.path("a/b/store")); }, FailsWith(EEXIST));
}

// The tree has a folder, a large file with unusual permissions, an empty file and a link. Members
// are initialized in order, so `folder` has to stay above `tree`, which is made from it. /dev/shm
// is normally a file system of its own, where a plain rename from elsewhere fails and a move has
// to copy.
class FileTrees : public testing::Test {
 protected:
  FileTrees() {
    fs::permissions(folder.write("tree/a/large", large), static_cast<fs::perms>(0751));
    folder.write("tree/a.empty", "");
    // The target is relative, so in a copy the link leads to the copy's own folder.
    fs::create_symlink("a", folder.path("tree/link"));
  }

  void expectTreeAt(const std::string& path) const {
    // A folder's contents follow it directly: sorting whole paths as text would put "a.empty"
    // before "a/large", as '.' sorts before '/'. The link is listed but not entered.
    EXPECT_THAT(enumerateTree(path), ElementsAre("a", "a/large", "a.empty", "link"));
    // Compared outside the matcher, so that a failure does not print 600,003 bytes.
    EXPECT_TRUE(readFile(path + "/link/large") == large);
    EXPECT_EQ(permissionsOf(path + "/a/large"), 0751);
  }

  const std::string large = std::string(600'000, 'x') + "end";
  const TemporaryFolder folder;
  const TemporaryFolder otherFileSystem{"/dev/shm"};
  const std::string tree = folder.path("tree");
};

TEST_F(FileTrees, AreCopiedAndMovedWhole) {
  copyTree(tree + '/', folder.path("copy"));
  moveTree(folder.path("copy"), folder.path("moved"));
  moveTree(folder.path("moved"), otherFileSystem.path("far"));
  expectTreeAt(tree);
  expectTreeAt(otherFileSystem.path("far"));
  EXPECT_FALSE(fileExists(folder.path("copy")) || fileExists(folder.path("moved")));

  // The destination lies inside the source, and the copy must not contain itself.
  copyTree(tree, tree + "/inner");
  expectTreeAt(tree + "/inner");
}

TEST_F(FileTrees, NeverReplaceTheDestination) {
  for (const TemporaryFolder* place : {&folder, &otherFileSystem}) {
    const std::string file = place->write("file", "kept");
    createFolder(place->path("folder"));
    for (const auto transfer : {copyTree, moveTree}) {
      EXPECT_THAT([&] { transfer(tree + "/a/large", file); }, FailsWith(EEXIST));
      // The folder is empty, which a plain rename would silently replace.
      EXPECT_THAT([&] { transfer(tree, place->path("folder")); }, FailsWith(EEXIST));
    }
    EXPECT_EQ(readFile(file), "kept");
    EXPECT_THAT(enumerateTree(place->path("folder")), IsEmpty());
  }
  expectTreeAt(tree);
}

TEST_F(FileTrees, AFailedCopyLeavesNothing) {
  EXPECT_THAT(
      [&] {
        // Enough for the folders and the empty file, so the failure comes in the large file, when
        // part of the copy may exist already.
        const FileSizeLimit limit(1000);
        copyTree(tree, otherFileSystem.path("copy"));
      },
      FailsWith(EFBIG));
  EXPECT_THAT(enumerateTree(otherFileSystem.path()), IsEmpty());
}

TEST_F(FileTrees, AreRemovedWithoutFollowingLinks) {
  // With a slash at the end, the system would resolve the link to the folder "a"; only the link
  // may go.
  EXPECT_TRUE(removeTree(tree + "/link/"));
  EXPECT_THAT(enumerateTree(tree), ElementsAre("a", "a/large", "a.empty"));
  EXPECT_TRUE(removeTree(tree));
  EXPECT_FALSE(fileExists(tree));
}

}  // namespace
}  // namespace orvane::test
