/*
 * Prepares the folders, sessions and test bytes that the benchmarks share. `openDisk` uses the
 * account of the member whose name `serverPath` puts before a path, so the library and the other
 * clients reach the same files.
 */
#include "benchmarks/Site.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include <OrvaneKit/Accounts/QVMemberAccount.h>

#include "benchmarks/Measurement.h"
#include "platform/Text.h"

namespace orvane::bench {
namespace {

constexpr char kMember[] = "alice";

}  // namespace

Site::Site() {
  // Replaces values that are already set, so that code following these variables uses the scratch
  // folder instead of the user's own.
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) setenv(variable, scratch.path().c_str(), 1);
}

void Site::clearFolder(std::string_view path) const {
  require(removeTree(apache.localPath(serverPath(path))), "A folder of the server cannot be removed");
  apache.makeFolder(serverPath(path));
}

// "/Documents/large" becomes "/alice/Documents/large".
std::string serverPath(std::string_view path) { return concat('/', kMember, path); }

std::shared_ptr<QVVelloxSession> openDisk(int port) {
  const auto account = QVMemberAccount::accountWithName(kMember, test::kPassword, "BNCH");
  account->_setDiskHost(test::kLoopback, port, "http");
  auto disk = QVVelloxSession::velloxSessionWithAccount(account);
  // `resultOf` reads the outcome straight away, so a call must have finished when it returns.
  disk->setIsSynchronous(true);
  return disk;
}

Value resultOf(const QVTransactionRef& transaction) {
  if (transaction->isSuccessful()) return transaction->result();
  throw std::runtime_error(concat(transaction->method(), ' ', transaction->uri(), " failed with error type ",
                                  transaction->errorType(), ", HTTP ", transaction->httpStatusCode()));
}

std::string noise(std::size_t size, std::size_t seed) {
  // Equal arguments give equal bytes. The generator treats seed 0 like seed 1, and adding one
  // keeps those two apart.
  std::minstd_rand random(seed + 1);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

}  // namespace orvane::bench
