// Many requests for small files.
#include <future>
#include <vector>

#include <OrvaneKit/Support/QVUtilities.h>

#include "benchmarks/Benchmarks.h"
#include "benchmarks/CurlClient.h"
#include "benchmarks/Measurement.h"
#include "benchmarks/NeonClient.h"
#include "platform/Text.h"
#include "tests/harness/CountingDelegate.h"

namespace orvane::bench {
namespace {

// Times small files being written and then read back, by the library beside libcurl or neon, or
// beside itself with a shorter queue. One list from makeFiles serves both sides of a comparison,
// and requireContents runs within the timed work, so both sides pay for the check. The library
// goes through writeAndRead one request at a time, or through queue with many requests open at
// once.
constexpr char kFolder[] = "/Documents/small";
constexpr std::size_t kFileCount = 1000;
constexpr std::size_t kFileSize = 4 << 10;

// The library is given `path` and the peers `pathOnServer`, so both reach the same file.
struct File {
  std::string path;
  std::string pathOnServer;
  Data contents;
};
using Files = std::vector<File>;

Files makeFiles() {
  Files files;
  for (std::size_t index = 0; index < kFileCount; ++index) {
    const std::string path = concat(kFolder, '/', index);
    // The index is the seed, so that a reply with another file's bytes is noticed although all
    // sizes are equal.
    files.push_back({path, serverPath(path), Data(noise(kFileSize, index))});
  }
  return files;
}

void requireContents(const File& file, std::string_view bytes) {
  require(bytes == file.contents.view(), "A small file came back with other bytes");
}

/// Every run starts without the files, so that reading them proves that they were written.
Run inEmptyFolder(const Site& site, std::function<void()> work) {
  return [&site, work = std::move(work)] {
    // Clearing stays outside secondsFor and is not timed. The run holds `site` by reference, so
    // the site must outlive it.
    site.clearFolder(kFolder);
    return secondsFor(work);
  };
}

template <typename Peer>
void writeAndRead(Peer& peer, const Files& files) {
  for (const File& file : files) peer.put(file.pathOnServer, file.contents.view());
  for (const File& file : files) requireContents(file, peer.get(file.pathOnServer));
}

// For a session this overload wins over the template, as a non-template does when both match
// equally well.
void writeAndRead(QVVelloxSession& disk, const Files& files) {
  for (const File& file : files) resultOf(disk.putData(file.contents, file.path));
  // The temporaries live until the end of the statement, so the view stays valid throughout the
  // check.
  for (const File& file : files) requireContents(file, resultOf(disk.getDataAtPath(file.path)).asData().view());
}

/// Each client takes its share of the files, on a thread of its own.
void writeAndReadAtOnce(std::vector<CurlClient>& clients, const Files& files) {
  std::vector<Files> shares(clients.size());
  // Deals the files out in turn: of 1,000 files, three clients get 334, 333 and 333. There must be
  // at least one client, or the remainder would divide by zero.
  for (std::size_t index = 0; index < files.size(); ++index) shares[index % shares.size()].push_back(files[index]);
  std::vector<std::future<void>> ends;
  for (std::size_t index = 0; index < clients.size(); ++index) {
    ends.push_back(std::async(std::launch::async, [&, index] { writeAndRead(clients[index], shares[index]); }));
  }
  // Passes on an exception from a thread. If one is thrown, the remaining futures still wait for
  // their threads when destroyed, and that happens before `shares` goes.
  for (std::future<void>& end : ends) end.get();
}

/// Queues `count` requests at once, for one file after the other, and waits for all their callbacks.
std::vector<QVTransactionRef> queue(QVVelloxSession& disk, const Files& files, std::size_t count,
                                    const std::function<QVTransactionRef(const File&)>& request) {
  // Must exist before the first request, so that no callback goes uncounted.
  const auto delegate = test::CountingDelegate::of(disk);
  std::vector<QVTransactionRef> transactions;
  for (std::size_t index = 0; index < count; ++index) transactions.push_back(request(files[index % files.size()]));
  delegate->waitFor(static_cast<int>(count));
  return transactions;
}

void queueWrites(QVVelloxSession& disk, const Files& files) {
  const auto write = [&](const File& file) { return disk.putData(file.contents, file.path); };
  for (const QVTransactionRef& transaction : queue(disk, files, files.size(), write)) resultOf(transaction);
}

void queueReads(QVVelloxSession& disk, const Files& files, std::size_t count) {
  const auto reads = queue(disk, files, count, [&](const File& file) { return disk.getDataAtPath(file.path); });
  for (std::size_t index = 0; index < count; ++index) {
    // The transactions stand in the order of their requests, so the same remainder finds the file
    // again: read 1,234 belongs to file 234.
    requireContents(files[index % files.size()], resultOf(reads[index]).asData().view());
  }
}

}  // namespace

void synchronousTransfers(const Site& site) {
  const Files files = makeFiles();
  const auto disk = openDisk(site.apache.port());
  CurlClient curl(site.apache.port());
  compare({.work = "1,000 writes and reads of 4 KiB, synchronous",
           .measured = inEmptyFolder(site, [&] { writeAndRead(*disk, files); }),
           .yardstickName = "libcurl",
           .yardstick = inEmptyFolder(site, [&] { writeAndRead(curl, files); }),
           .highestRatio = 1.5});
}

void asynchronousTransfers(const Site& site) {
  const Files files = makeFiles();
  const auto disk = openDisk(site.apache.port());
  NeonClient neon(site.apache.port());
  const auto queueWritesAndReads = [&] {
    // Returns only when all writes have ended and been checked, so no read can overtake the write
    // of its file.
    queueWrites(*disk, files);
    queueReads(*disk, files, files.size());
  };
  const Run withNeon = inEmptyFolder(site, [&] { writeAndRead(neon, files); });
  compare({.work = "1,000 writes and reads of 4 KiB, asynchronous",
           .measured = inEmptyFolder(site, queueWritesAndReads),
           .yardstickName = "neon",
           .yardstick = withNeon,
           .highestRatio = 0.7});

  // Apache lets one write at a time at its lock database. This row shows what that leaves for any client to gain.
  std::vector<CurlClient> clients;
  while (std::ssize(clients) < QVUtilities::_threadMax()) clients.emplace_back(site.apache.port());
  compare({.work = concat("  the same by bare libcurl on ", clients.size(), " threads"),
           .measured = inEmptyFolder(site, [&] { writeAndReadAtOnce(clients, files); }),
           .yardstickName = "neon",
           .yardstick = withNeon});
}

void longQueue(const Site& site) {
  const Files files = makeFiles();
  const auto disk = openDisk(site.apache.port());
  // The files are written once, outside the timing. The reads leave them as they are, so every
  // round finds the same folder.
  site.clearFolder(kFolder);
  queueWrites(*disk, files);
  const auto perRead = [&](std::size_t count) -> Run {
    // The mean for one read makes the two counts comparable: if 1,000 reads take 1 second, 20,000
    // may take 30 seconds at a ratio of 1.5.
    return [&, count] { return secondsFor([&] { queueReads(*disk, files, count); }) / count; };
  };
  compare({.work = "One of 20,000 reads queued at once",
           .measured = perRead(20'000),
           .yardstickName = "one of 1,000",
           .yardstick = perRead(1000),
           .highestRatio = 1.5,
           .rounds = 5});
}

}  // namespace orvane::bench
