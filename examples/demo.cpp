// Writes a file to an online disk, lists its folder, reads it back, and uploads a larger one in the background.
#include <chrono>
#include <iostream>
#include <string>

#include <OrvaneKit/OrvaneKit.h>

using namespace orvane;

namespace {

// Takes one session through a synchronous part, then an asynchronous one. Each finished
// transaction goes through `succeeded`, which prints its status and decides whether the demo
// continues. The exit status is 0 only if both parts succeed.
bool succeeded(const QVTransactionRef& transaction) {
  std::cout << transaction->method() << ' ' << transaction->uri() << ": HTTP " << transaction->httpStatusCode() << '\n';
  if (!transaction->isSuccessful()) std::cerr << "failed with error type " << transaction->errorType() << '\n';
  return transaction->isSuccessful();
}

bool writeListAndRead(QVVelloxSession& disk) {
  // Makes each call below return a finished transaction, whose status can be read at once.
  disk.setIsSynchronous(true);
  // The umlaut, the `ß` and the spaces need percent-encoding in a URL, and the `&` needs escaping
  // in XML.
  const std::string path = "/Documents/Grüße & greetings.txt";
  const Data greeting("Hello from OrvaneKit");
  if (!succeeded(disk.putData(greeting, path))) return false;

  const QVTransactionRef list = disk.listCollectionAtPath("/Documents");
  if (!succeeded(list)) return false;
  const Value members = list->result();
  for (const Value& member : members.asArray()) {
    std::cout << "  " << member["DAV:displayname"] << ", " << member["DAV:getcontentlength"] << " bytes\n";
  }

  const QVTransactionRef get = disk.getDataAtPath(path);
  if (!succeeded(get)) return false;
  const bool isSame = get->result().asData() == greeting;
  std::cout << (isSame ? "  the same bytes came back\n" : "  other bytes came back\n");
  return isSame;
}

// Both callbacks set the flag, so that a failed upload ends the waiting too. Which of them came is
// left to `succeeded`.
struct Ending : QVTransactionDelegate {
  void transactionSuccessful(QVTransaction&) override { hasCome = true; }
  void transactionHadError(QVTransaction&) override { hasCome = true; }
  bool hasCome = false;
};

bool uploadInBackground(QVVelloxSession& disk) {
  const auto ending = std::make_shared<Ending>();
  disk.setIsSynchronous(false);
  // Set before the upload begins, so that its end cannot be missed.
  disk.setTransactionDelegate(ending);

  const QVTransactionRef upload = disk.putData(Data(std::string(64 << 20, 'x')), "/Documents/large");
  for (bool done = false; !done;) {
    // Waits up to 25 milliseconds at a time, so that progress is printed in between. The line
    // after the last wait shows the final count.
    done = RunLoop::current().runUntil([&] { return ending->hasCome; }, std::chrono::milliseconds(25));
    std::cout << "  sent " << upload->bytesTransferred() << " of " << upload->contentLength() << " bytes\n";
  }
  return succeeded(upload);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: demo HOST PORT MEMBER PASSWORD\n";
    return 2;
  }
  const auto account = QVMemberAccount::accountWithName(argv[3], argv[4], "DEMO");
  // The session reads the disk's address when it is made, so this must come first.
  account->_setDiskHost(argv[1], std::stoi(argv[2]), "http");
  const auto disk = QVVelloxSession::velloxSessionWithAccount(account);
  // A failure in the first part skips the upload.
  return writeListAndRead(*disk) && uploadInBackground(*disk) ? 0 : 1;
}
