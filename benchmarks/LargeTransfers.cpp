// One large file, down and up. All files lie under "/tmp", where the library puts a download.
#include <iostream>

#include "benchmarks/Benchmarks.h"
#include "benchmarks/CurlClient.h"
#include "benchmarks/Measurement.h"
#include "platform/Text.h"

namespace orvane::bench {
namespace {

constexpr char kFolder[] = "/Documents/large";
constexpr char kPath[] = "/Documents/large/file";
constexpr std::size_t kMebibytes = 512;
// The library's median may be up to 1.2 times libcurl's.
constexpr double kHighestRatio = 1.2;
// In MiB. This is an eighth of the file, so a transfer that held the whole file in memory would
// miss it.
constexpr double kMemoryLimit = 64;

/// Answers the contents. They are on the disk by then, so that no run pays for writing them there.
Data makeLargeFile(const std::string& path) {
  FileHandle file = FileHandle::open(path, FileHandle::Mode::replace);
  // One block of noise serves for the whole file, and the index at its front makes each copy
  // differ, so a lost or swapped block shows in the comparison. The marks never get shorter: "10 "
  // fully covers "9 ". Each replaces as many bytes as it has, which keeps the block at 1 MiB.
  std::string block = noise(1 << 20, 0);
  for (std::size_t index = 0; index < kMebibytes; ++index) {
    const std::string mark = concat(index, ' ');
    file.write(block.replace(0, mark.size(), mark));
  }
  file.sync();
  return mapFile(path);
}

/// Removes the copy as well.
void requireCopy(const std::string& path, const Data& original) {
  require(mapFile(path) == original, "The copy of the large file has other bytes");
  removeTree(path);
}

/// In a new process, whose peak owes nothing to the other benchmarks.
void measurePeakMemory(const Site& site, std::string_view work, const std::optional<std::string>& fileToUpload) {
  std::vector<std::string> arguments = {kPeakMemoryOption, std::to_string(site.apache.port())};
  if (fileToUpload) arguments.push_back(*fileToUpload);
  // The child prints KiB and the row wants MiB: 51200 becomes 50.0 and meets the limit.
  printMemoryRow(work, leadingDouble(outputOfRunWith(std::move(arguments))).value() / 1024, kMemoryLimit);
}

}  // namespace

void printPeakMemoryOfTransfer(int port, const char* file) {
  const auto disk = openDisk(port);
  const Value result = resultOf(file ? disk->putLocalFileAtPath(file, kPath) : disk->getDataAtPath(kPath));
  // Only the length is checked here, since reading all the bytes would add their pages to the peak
  // that is about to be printed.
  require(file || result.asData().size() == kMebibytes << 20, "The large file came with another length");
  std::cout << peakResidentKiB() << '\n';
}

void largeDownload(const Site& site) {
  site.clearFolder(kFolder);
  site.apache.write(serverPath(kPath), "");
  // The file is written straight to the server's disk, and the original is a mapping of that same
  // file.
  const Data original = makeLargeFile(site.apache.localPath(serverPath(kPath)));
  const auto disk = openDisk(site.apache.port());
  CurlClient curl(site.apache.port());

  const auto withLibrary = [&] {
    Value result;
    // Only the request is timed. The comparison that follows would otherwise blur the ratio.
    const double seconds = secondsFor([&] { result = resultOf(disk->getDataAtPath(kPath)); });
    require(result.asData() == original, "The large file came with other bytes");
    return seconds;
  };
  const auto withCurl = [&] {
    const std::string copy = site.scratch.path("download");
    const double seconds = secondsFor([&] { curl.download(serverPath(kPath), copy); });
    requireCopy(copy, original);
    return seconds;
  };
  compare({"512 MiB down to a file", withLibrary, "libcurl", withCurl, kHighestRatio});
  // This must come before the folder is cleared, because the new process downloads the same file.
  measurePeakMemory(site, "512 MiB down, peak resident memory", std::nullopt);
  site.clearFolder(kFolder);
}

void largeUpload(const Site& site) {
  site.clearFolder(kFolder);
  const std::string source = site.scratch.path("upload");
  const Data original = makeLargeFile(source);
  const auto disk = openDisk(site.apache.port());
  CurlClient curl(site.apache.port());

  const std::string copy = site.apache.localPath(serverPath(kPath));
  const auto checked = [&](const std::function<void()>& upload) -> Run {
    // `upload` is captured by value because the parameter is gone when the run is called. The
    // other captures are references to locals that outlive `compare`.
    return [&, upload] {
      const double seconds = secondsFor(upload);
      requireCopy(copy, original);
      return seconds;
    };
  };
  compare({"512 MiB up from a file", checked([&] { resultOf(disk->putLocalFileAtPath(source, kPath)); }), "libcurl",
           checked([&] { curl.upload(source, serverPath(kPath)); }), kHighestRatio});
  // The new process checks only that its upload succeeded, so the bytes it left on the server are
  // compared here afterwards.
  measurePeakMemory(site, "512 MiB up, peak resident memory", source);
  requireCopy(copy, original);
  removeTree(source);
}

}  // namespace orvane::bench
