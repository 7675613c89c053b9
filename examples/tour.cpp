// How OrvaneKit reads to an application.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <OrvaneKit/OrvaneKit.h>

using namespace orvane;

namespace {

// Shows typical uses of one session in turn: storing and listing, background uploads, granting
// access and fetching a folder, and catching up with tracked changes. Each function sets the mode
// it needs, because the session keeps the one set before. The functions return nothing, so a
// failure in one does not stop the next.
void storeAndList(QVVelloxSession& disk) {
  disk.setIsSynchronous(true);

  std::shared_ptr<QVTransaction> put = disk.putData(Data("hello"), "/Documents/hello.txt");
  if (!put->isSuccessful()) {
    std::cerr << "error " << put->errorType() << ", HTTP " << put->httpStatusCode() << '\n';
    return;
  }

  const Value body = disk.getDataAtPath("/Documents/hello.txt")->result();
  std::cout << body.asData().view() << '\n';

  const Value listing = disk.listCollectionAtPath("/Documents")->result();
  for (const Value& member : listing.asArray()) {
    std::cout << member.asDictionary().at("DAV:displayname").asString() << '\n';
  }
}

// Counts failures as well as successes, so that the wait for both uploads ends however they turn
// out.
struct Progress : QVTransactionDelegate {
  void transactionSuccessful(QVTransaction&) override { ++ended; }
  void transactionHadError(QVTransaction& transaction) override {
    std::cerr << "error " << transaction.errorType() << '\n';
    ++ended;
  }
  int ended = 0;
};

void uploadInBackground(QVVelloxSession& disk, const std::string& file) {
  auto progress = std::make_shared<Progress>();
  disk.setIsSynchronous(false);
  // Comes before the uploads, so that both ends are counted.
  disk.setTransactionDelegate(progress);

  disk.putLocalFileAtPath(file, "/Documents/first");
  disk.putLocalFileAtPath(file, "/Documents/second");
  // The number must match the uploads started above: with a third one, waiting for 2 would return
  // too early.
  RunLoop::current().runUntil([&] { return progress->ended == 2; });
}

void shareAndFetch(QVVelloxSession& disk) {
  // Needed again, since the background uploads have left the session asynchronous.
  disk.setIsSynchronous(true);
  const std::vector<std::string> readers{"/_principals/bob"};
  // Grants the one privilege in the array to the principals listed, who are named by principal
  // path and not by bare name.
  disk.setAccess(Value(Array{Value(kQVRead)}), "/Documents", readers);

  if (!disk.copyPath("/Documents", "./Documents")) std::cerr << "nothing was fetched\n";
}

void catchUp(QVVelloxSession& disk) {
  disk.setIsSynchronous(true);
  // The paths must be set before changes are asked for, as they determine what is tracked.
  disk.setTrackedPaths(std::vector<std::string>{"/Documents"});

  const auto refresh = disk.changesForTrackedPaths();
  // Without a result there are no receipts, so nothing is acknowledged.
  if (!refresh->isSuccessful()) return;

  const Value changes = refresh->result();
  std::vector<std::string> receipts;
  for (const Value& change : changes.asArray()) {
    receipts.push_back(change.asDictionary().at(kQVChangeReceipt).asString());
  }
  // Acknowledging comes last: an application would deal with the changes before this call, since
  // it marks them as seen.
  disk.acknowledgeChangeReceipts(receipts);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: tour HOST PORT MEMBER PASSWORD FILE\n";
    return 2;
  }
  // The application identifier must have exactly four characters, or no account is made.
  auto account = QVMemberAccount::accountWithName(argv[3], argv[4], "DEMO");
  account->_setDiskHost(argv[1], std::stoi(argv[2]), "http");
  auto disk = QVVelloxSession::velloxSessionWithAccount(account);

  storeAndList(*disk);
  uploadInBackground(*disk, argv[5]);
  shareAndFetch(*disk);
  catchUp(*disk);
}
