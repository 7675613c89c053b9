#include <gmock/gmock.h>
#include <unistd.h>

#include <OrvaneKit/Support/QVFileData.h>

#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

TEST(QVFileData, IsRefusedForWhatIsNoRegularFile) {
  const TemporaryFolder folder;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(QVFileData::dataWithLocalFile(folder.path("missing")));
  EXPECT_FALSE(QVFileData::dataWithLocalFile(folder.path()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "File not found: '" + folder.path("missing") +
                                                        "'\nResource at path not a regular file as expected: '" +
                                                        folder.path() + "'\n");
}

TEST(QVFileData, MeasuresAtOnceAndLoadsOnlyWhenAsked) {
  constexpr std::int64_t kLength = 5'000'000'000;
  const TemporaryFolder folder;
  FileHandle::open(folder.path("file"), FileHandle::Mode::create).truncate(kLength);
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  const Data data(QVFileData::dataWithLocalFile("file"));
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(data.size(), kLength);

  writeFileAtomically(folder.path("file"), "later");
  EXPECT_EQ(data.view(), "later");
  writeFileAtomically(folder.path("file"), "too late");
  EXPECT_EQ(data.view(), "later");
  EXPECT_EQ(data.size(), 5);
  EXPECT_EQ(data.storageAs<QVFileData>()->_lengthFromFileSystem(), kLength);
}

TEST(QVFileData, TellsAnEmptyFileFromOneThatHasGone) {
  const TemporaryFolder folder;
  EXPECT_EQ(QVFileData::dataWithLocalFile(folder.write("empty", ""))->_embeddedData(), Data());

  const auto gone = QVFileData::dataWithLocalFile(folder.write("gone", "bytes"));
  removeTree(gone->localPath());
  EXPECT_EQ(gone->_embeddedData(), std::nullopt);
  EXPECT_EQ(gone->bytes(), "");
  EXPECT_EQ(gone->length(), 0);
}

}  // namespace
}  // namespace orvane::test
