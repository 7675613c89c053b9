// Where a download keeps its body, and what it leaves behind.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "src/ServiceRequests/TransferRequests.h"
#include "tests/harness/DiskFixtures.h"
#include "tests/harness/Repeated.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;
using testing::SizeIs;

/// Those of this process.
std::vector<fs::path> temporaryFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kTemporaryFolder)) {
    if (entry.path().filename().string().starts_with(_tempFilePrefix())) files.push_back(entry.path());
  }
  return files;
}

class Download : public ScriptedDisk {
 protected:
  /// An asynchronous read that has written part of its file, and gets the rest when `gate` opens.
  QVTransactionRef halfDone() {
    const std::int64_t half = std::ssize(large) / 2;
    server.otherwise(Reply(200, large).pausedAfter(half, gate));
    delegate = CountingDelegate::of(*disk);
    QVTransactionRef get = disk->getDataAtPath("/a");
    while (get->bytesTransferred() < half) std::this_thread::yield();
    return get;
  }

  const std::string large = repeated("0123456789", 100'000);
  const Gate gate;
  std::shared_ptr<CountingDelegate> delegate;
};

TEST_F(Download, ALargeBodyLiesInAPrivateFileForAsLongAsItIsHeld) {
  server.otherwise(Reply(200, large));
  Value result = disk->getDataAtPath("/a")->result();
  EXPECT_TRUE(result.asData().view() == large);
  ASSERT_THAT(temporaryFiles(), SizeIs(1));
  EXPECT_EQ(fs::status(temporaryFiles()[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  for (const auto& descriptor : fs::directory_iterator("/proc/self/fd")) {
    EXPECT_NE(fs::read_symlink(descriptor), temporaryFiles()[0]);
  }

  result = {};
  EXPECT_THAT(temporaryFiles(), IsEmpty());
}

TEST_F(Download, OnlyABodyThatOutgrowsTheMemoryGetsAFile) {
  constexpr std::size_t kLimit = QVDAVGetToFileReader::kLargestInMemory;
  for (const std::size_t size : {std::size_t(0), kLimit, kLimit + 1}) {
    server.otherwise(Reply(200, large.substr(0, size)).chunked());
    const QVTransactionRef get = disk->getDataAtPath("/a");
    EXPECT_TRUE(get->isSuccessful());
    EXPECT_TRUE(get->result().asData().view() == large.substr(0, size)) << size;
    EXPECT_THAT(temporaryFiles(), SizeIs(size > kLimit ? 1 : 0));
  }
}

TEST_F(Download, TheBodyStaysInMemoryWhenNoFileCanBeMade) {
  server.otherwise(Reply(200, large));
  const auto reader = std::make_shared<QVDAVGetToFileReader>("/no/such/folder");
  const auto get = OrvaneKitDAVRequest::requestWithSession(disk->_sessionData(), "GET", "/a");
  get->addResponseBodyReader(reader);
  get->dispatch();
  EXPECT_EQ(get->error(), std::nullopt);
  EXPECT_EQ(reader->localPath(), std::nullopt);
  EXPECT_TRUE(reader->data() == Data(large));
}

TEST_F(Download, ANewAttemptStartsAfreshAndTheLastOneLeavesNothing) {
  server.otherwise(Reply(200, std::string(large.size(), 'x')).cutAfter(large.size() / 2));
  const QVTransactionRef failed = disk->getDataAtPath("/a");
  EXPECT_FALSE(failed->isSuccessful());
  EXPECT_FALSE(failed->resultData());
  EXPECT_THAT(temporaryFiles(), IsEmpty());

  server.enqueue(Reply(200, std::string(large.size(), 'x')).cutAfter(large.size() / 2));
  server.otherwise(Reply(200, large));
  EXPECT_TRUE(disk->getDataAtPath("/a")->result() == Data(large));
}

TEST_F(Download, AFullDiskFailsTheRequest) {
  server.otherwise(Reply(200, large));
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{large.size() - 1, large.size() - 1};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

  const QVTransactionRef get = disk->getDataAtPath("/a");
  EXPECT_EQ(get->_error(), OrvaneKitTQError(OrvaneKitTQPOSIXErrorDomain, EFBIG));
  EXPECT_TRUE(get->result().isNone());
  EXPECT_THAT(temporaryFiles(), IsEmpty());
}

TEST_F(Download, AFileThatCannotBeMappedFailsTheRequest) {
  const QVTransactionRef get = halfDone();
  fs::remove(temporaryFiles().at(0));
  gate.open();
  delegate->waitFor(1);
  EXPECT_EQ(delegate->failures, 1);
  EXPECT_EQ(get->_error(), OrvaneKitTQError(OrvaneKitTQPOSIXErrorDomain, ENOENT));
}

TEST_F(Download, AnAbortRemovesTheFileWhileTheTransactionLives) {
  const QVTransactionRef get = halfDone();
  ASSERT_THAT(temporaryFiles(), SizeIs(1));
  get->abort();
  while (!temporaryFiles().empty()) std::this_thread::yield();
  EXPECT_EQ(get->transactionState(), kQVTransactionAborted);
}

TEST(DataFromFile, KeepsEarlierBytesValidWhenItIsMappedAgain) {
  const TemporaryFolder folder;
  const auto data = QVDataFromFile::dataWithLocalFile(folder.write("a", "abc"));
  const std::string_view earlier = data->bytes();
  FileHandle::open(folder.path("a"), FileHandle::Mode::append).write("def");
  data->reinitialize();
  EXPECT_EQ(data->bytes(), "abcdef");
  EXPECT_EQ(earlier, "abc");
}

TEST(BaseName, IsTheLastNameWithOrWithoutSlashes) {
  for (const char* path : {"/a/b/", "a/b", "b/", "b"}) EXPECT_EQ(_baseName(path), "b") << path;
  EXPECT_EQ(_baseName(""), "");
}

}  // namespace
}  // namespace orvane::test
