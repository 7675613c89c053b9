// Writing, reading, listing and inspecting resources through the storage session.
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <limits>
#include <mutex>
#include <thread>

#include <OrvaneKit/DAVRequest/LockMethods.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/platform/Exception.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/DiskFixtures.h"
#include "tests/harness/Repeated.h"
#include "tests/harness/Sanitizers.h"
#include "tests/harness/ServerSocket.h"

namespace orvane::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::int64_t kMebibyte = 1024 * 1024;

// The range tests compare with this exact error, so a read that fails for some other reason, such
// as a broken connection, does not pass for a refused range.
const OrvaneKitTQError kNotTheRange(OrvaneKitDAVErrorDomain, kDAVErrorUnexpectedStatus);

// Linux gives ru_maxrss in units of 1024 bytes, and it is a high-water mark that does not fall
// when memory is released. Two readings therefore show growth past the earlier peak, not the
// memory in use between them. The 64-bit factor keeps the product in bytes from overflowing.
std::int64_t peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * std::int64_t(1024);
}

/// Runs each test of `Disk` synchronously and asynchronously.
template <typename Disk>
class InEitherMode : public Disk, public testing::WithParamInterface<bool> {
 protected:
  // Waits for a running total, not for this very transaction: the third call waits for three
  // completions. Each transaction a test makes must pass through here once, or the count falls
  // behind and a later call returns too early. When several are under way, all must be ended
  // before one of them is inspected.
  QVTransactionRef ended(QVTransactionRef transaction) {
    if (delegate) delegate->waitFor(++_made);
    return transaction;
  }

  // A failed transaction is reported with its method, URI and status, but the test goes on and
  // gets whatever result there is. Transactions that are meant to fail go through ended() instead.
  Value resultOf(const QVTransactionRef& transaction) {
    EXPECT_TRUE(ended(transaction)->isSuccessful())
        << transaction->method() << ' ' << transaction->uri() << ": " << transaction->httpStatusCode();
    return transaction->result();
  }

  // Null in the synchronous mode, where ended() has nothing to wait for. The base class is
  // constructed first, so the disk exists by the time the delegate is made for it.
  const std::shared_ptr<CountingDelegate> delegate = this->GetParam() ? CountingDelegate::of(*this->disk) : nullptr;

 private:
  int _made = 0;
};

// GoogleTest puts this into the test's name, where it accepts letters, digits and underscores.
constexpr auto kModeName = [](const auto& mode) { return mode.param ? "Asynchronous" : "Synchronous"; };

/// A server that answers each request after a little of its body, and then reads the rest or hangs up.
class EarlyAnswerer {
 public:
  // The head is sent as it stands, status line to blank line. With readsOn the rest of the request
  // body is taken in after it; without, the sending side is shut at once.
  struct Answer {
    std::string head;
    bool readsOn;
  };

  // Wakes the poll in serve(), which has no timeout. The thread is joined after this body has run,
  // and without the open gate that join would not return.
  ~EarlyAnswerer() { _stop.open(); }

  int port() const { return _port.number(); }

  /// Connections take them in turn; the last stands.
  void answerWith(std::vector<Answer> answers) {
    // The test's thread replaces the list while the server's thread may be taking from it.
    const std::lock_guard lock(_mutex);
    _answers = std::move(answers);
  }

 private:
  // Needs a list with at least one answer, since front() of an empty vector is undefined. Given a
  // challenge and then a 201, the first connection gets the challenge, and the second and all
  // later ones get the 201.
  Answer nextAnswer() {
    const std::lock_guard lock(_mutex);
    Answer answer = _answers.front();
    if (_answers.size() > 1) _answers.erase(_answers.begin());
    return answer;
  }

  void serve() {
    // The gate comes first because the loop condition looks at entry 0 to decide whether to stop.
    // Connections are served one after another, each with one request and one answer.
    pollfd watched[] = {{_stop.descriptor(), POLLIN}, {_listener.descriptor(), POLLIN}};
    while (poll(watched, std::size(watched), -1) > 0 && !watched[0].revents) {
      try {
        FileHandle socket(accept4(_listener.descriptor(), nullptr, nullptr, SOCK_NONBLOCK));
        // Noted before the handle is moved into the connection, because shutdown() below needs the
        // bare number.
        const int descriptor = socket.descriptor();
        ServerSocket connection(std::move(socket), _stop);
        // Stays zero unless the header is spelt exactly so. The 15 is the length of
        // "Content-Length:", and stoul skips the space that follows it.
        std::size_t length = 0;
        for (std::string line = connection.readLine(); !line.empty(); line = connection.readLine()) {
          if (line.starts_with("Content-Length:")) length = std::stoul(line.substr(15));
        }
        const Answer answer = nextAnswer();
        // The request has to announce at least this many bytes, for the subtraction below is
        // unsigned. A body of 32 MiB leaves 33,554,432 - 65,536 = 33,488,896 bytes to read after
        // the answer.
        connection.read(kBytesBeforeAnswer);
        connection.write(answer.head);
        if (answer.readsOn) {
          connection.read(length - kBytesBeforeAnswer);
        } else {
          // Closes its side in good order, and reads what still comes, so that no reset takes the answer away.
          shutdown(descriptor, SHUT_WR);
          while (true) connection.read(kBytesBeforeAnswer);
        }
      } catch (const ConnectionEnded&) {
      }
    }
  }

  static constexpr std::size_t kBytesBeforeAnswer = 64 * 1024;

  const ReservedPort _port;
  const FileHandle _listener = _port.listen(kLoopback);
  const Gate _stop;
  std::mutex _mutex;
  std::vector<Answer> _answers;  // Guarded by _mutex.
  // Declared last, so that the port, listener, gate, mutex and answers exist before serve() runs,
  // and so that the thread is joined before any of them is destroyed.
  const std::jthread _thread{[this] { serve(); }};
};

class EarlyAnswers : public testing::Test {
 protected:
  EarlyAnswers() { disk->_setIsChecked(true); }

  // Declared before the disk, whose initialiser asks for the port, and so destroyed after it.
  EarlyAnswerer server;
  std::shared_ptr<QVVelloxSession> disk = diskAt(server.port());
};

class EitherMode : public InEitherMode<ApacheDisk> {};
INSTANTIATE_TEST_SUITE_P(Disk, EitherMode, testing::Bool(), kModeName);

class ScriptedEitherMode : public InEitherMode<ScriptedDisk> {};
INSTANTIATE_TEST_SUITE_P(Disk, ScriptedEitherMode, testing::Bool(), kModeName);

class EarlyAnswersInEitherMode : public InEitherMode<EarlyAnswers> {};
INSTANTIATE_TEST_SUITE_P(Disk, EarlyAnswersInEitherMode, testing::Bool(), kModeName);

// The names hold characters that mean something in URLs, XML or header values. "a b" and "a%20b"
// stand side by side because a name decoded once too often would turn the second into the first,
// and the listed set would come out smaller than the written one.
TEST_P(EitherMode, AwkwardNamesSurviveWritingListingAndReading) {
  const Set names{"a b",   "a&b",  "<a>", "\"it's\"", "#1",         "100%",
                  "a%20b", "why?", "a+b", "a;b=c",    "größe 日本", ".hidden"};
  const std::string folder = "/Documents/50% & more/";
  apache.makeFolder("/alice" + folder);
  for (const std::string& name : names) {
    resultOf(disk->putData(Data(name), folder + name));
    EXPECT_EQ(apache.read("/alice" + folder + name), name);
  }

  Set listed;
  const Value listing = resultOf(disk->listCollectionAtPath(folder));
  for (const Value& member : listing.asArray()) {
    const std::string& name = member[kQVDisplayName].asString();
    listed.insert(name);
    // Each file contains its own name, so its length is the name's count of UTF-8 bytes and not of
    // characters: "größe 日本" has 8 characters and 14 bytes. The next check shows that a listed URI
    // can be passed back as a path without further escaping.
    EXPECT_EQ(member[kQVContentLength], name.size());
    EXPECT_EQ(resultOf(disk->getDataAtPath(member[kQVURI].asString())), Data(name));
  }
  EXPECT_EQ(listed, names);
}

TEST_P(EitherMode, ResourcesAreInspectedAndFailuresAreTold) {
  // An empty resource gives empty data and an empty collection an empty array. Both are results,
  // unlike the none value of a failure.
  resultOf(disk->putData(Data(), "Documents/empty.txt"));
  EXPECT_EQ(resultOf(disk->getDataAtPath("Documents/empty.txt")), Data());
  EXPECT_THAT(resultOf(disk->basicAttributesAtPath("Documents/empty.txt")).asDictionary().keys(),
              ElementsAre(kQVLastModified, kQVContentLength));
  EXPECT_EQ(resultOf(disk->extendedAttributesAtPath("Documents"))[kQVIsCollection], true);
  EXPECT_EQ(resultOf(disk->listCollectionAtPath("Public")), Array());

  EXPECT_EQ(ended(disk->getDataAtPath("missing"))->errorType(), kQVErrorNotFound);
  EXPECT_EQ(ended(disk->basicAttributesAtPath("missing"))->errorType(), kQVErrorNotFound);
  EXPECT_EQ(ended(disk->listCollectionAtPath("missing"))->errorType(), kQVErrorNotFound);
  // WebDAV answers 409 and not 404 when the parent collection of a new resource does not exist.
  EXPECT_EQ(ended(disk->putData(Data("x"), "missing/a"))->_errorCode(), kDAVErrorConflict);
}

TEST_P(ScriptedEitherMode, AFaultAfterManyGoodMembersLeavesNoListing) {
  std::string members = propertiesResponse("/alice/d/", "");
  for (int index = 0; index < 2000; ++index) {
    members += propertiesResponse(concat("/alice/d/m", index), "<D:getcontentlength>1</D:getcontentlength>");
  }
  const std::string listed = multiStatusDocument(members);
  // The document without its last closing tag, so that a fault can be put after the last good
  // member. The text from opened.size() on is that closing tag.
  const std::string opened = listed.substr(0, listed.rfind('<'));
  // In turn: the body breaks off just before its end, a response is left unclosed, elements nest
  // 600 deep, an entity is not declared, and an element follows the root. Every good member comes
  // before the fault, so a reader that hands over members as they arrive would show up here. The
  // third document is well formed, and its depth alone must make it fail.
  const Reply faults[] = {
      Reply::xml(207, listed).chunked(700).cutAfter(listed.size() - 9),
      Reply::xml(207, opened + "<D:response>" + listed.substr(opened.size())).chunked(700),
      Reply::xml(207, opened + repeated("<D:a>", 600) + repeated("</D:a>", 600) + listed.substr(opened.size())),
      Reply::xml(207, opened + "<D:response><D:href>&undeclared;</D:href></D:response></D:multistatus>"),
      Reply::xml(207, listed + "<after/>").chunked(700),
  };
  for (const Reply& fault : faults) {
    server.otherwise(fault);
    for (const QVTransactionRef& transaction :
         {disk->listCollectionAtPath("d"), disk->_listCollectionAtPath("d", std::nullopt),
          disk->_issuePropFindAtPath("d", OrvaneKitDAVOneDepth, std::nullopt, true)}) {
      EXPECT_FALSE(ended(transaction)->isSuccessful()) << &fault - faults << ' ' << transaction->method();
      EXPECT_EQ(transaction->result(), Value()) << &fault - faults;
    }
  }
  // The same listing without a fault succeeds, so the failures above are not due to its size or
  // its chunks. It has 2001 responses, and the collection's own is not counted as a member.
  server.otherwise(Reply::xml(207, listed).chunked(700));
  EXPECT_EQ(resultOf(disk->listCollectionAtPath("d")).asArray().size(), 2000u);
}

TEST_F(ApacheDisk, RangesReadAndWriteOnlyTheirBytes) {
  apache.write("/alice/a", "0123456789");
  // A QVByteRange is a start and a length, while the two trailing numbers are the first and last
  // byte, both included. The content goes from 0123456789 to 01ab456789, c1ab456789, c1ab4de789
  // and at last c1ab4de7f9.
  EXPECT_TRUE(disk->putData(Data("ab"), "a", QVByteRange{2, 2})->isSuccessful());
  EXPECT_TRUE(disk->putData(Data("c"), "a", QVByteRange{0, 1})->isSuccessful());
  EXPECT_TRUE(disk->putData(Data("de"), "a", {}, 5, 6)->isSuccessful());
  EXPECT_TRUE(disk->putData(Data("f"), "a", {}, 8, 8)->isSuccessful());
  EXPECT_EQ(apache.read("/alice/a"), "c1ab4de7f9");
  EXPECT_EQ(disk->getDataAtPath("a", std::nullopt, QVByteRange{3, 4})->result(), Data("b4de"));

  // Equal bounds with five bytes of data do not act as a range here: the data replaces the whole
  // resource. The single byte written with the same bounds above did go to position 8.
  EXPECT_TRUE(disk->putData(Data("whole"), "a", {}, 8, 8)->isSuccessful());
  EXPECT_EQ(apache.read("/alice/a"), "whole");

  // The start lies above 4,294,967,295, so an offset squeezed into 32 bits would end up elsewhere.
  // It is also far past the end of the resource, which the write stretches to 5,000,000,000 + 3
  // bytes.
  constexpr QVByteRange kFar{5'000'000'000, 3};
  EXPECT_TRUE(disk->putData(Data("far"), "a", kFar)->isSuccessful());
  EXPECT_EQ(disk->getDataAtPath("a", std::nullopt, kFar)->result(), Data("far"));
  EXPECT_EQ(disk->basicAttributesAtPath("a")->result()[kQVContentLength], 5'000'000'003);
}

TEST_F(ApacheDisk, PropertiesAreSetReadAndRemoved) {
  apache.write("/alice/Documents/a", "");
  // Angle brackets, an ampersand, quotes, a line break and non-ASCII letters must all come back
  // unchanged from the XML of the request and that of the reply.
  const std::string text = "<it's>\n& \"größe\"";
  ASSERT_TRUE(disk->_issuePropPatchAtPath("Documents/a", {{"note", text}}, "urn:test:")->isSuccessful());
  // A property is looked up under its namespace and name run together: "urn:test:" and "note".
  const Array sought{"urn:test:note"};
  EXPECT_EQ(disk->_listCollectionAtPath("Documents", sought)->result().asArray().at(0)["urn:test:note"], text);

  ASSERT_TRUE(disk->_issuePropPatchAtPath("Documents/a", {{"note", kQVRemoveProp}}, "urn:test:")->isSuccessful());
  EXPECT_THAT(disk->_issuePropFindAtPath("Documents", "1", sought)->result()["/Documents/a"].asDictionary().keys(),
              ElementsAre(kQVURI, kQVDisplayName));

  // The server computes a resource's length itself and refuses to have it set. The refusal stands
  // inside a 207, so the HTTP status looks like success and the error has to come from the
  // statuses in the body.
  const QVTransactionRef readOnly = disk->_issuePropPatchAtPath("Documents/a", {{"getcontentlength", 3}});
  EXPECT_EQ(readOnly->httpStatusCode(), 207);
  EXPECT_EQ(readOnly->_errorCode(), kDAVErrorFailedDependency);
}

TEST_F(ApacheDisk, NothingNewGoesIntoACollectionThatAnotherHasLocked) {
  // The lock is dispatched by itself and not through one of the disk's own calls, to stand for
  // another client's lock.
  const auto lock = std::make_shared<OrvaneKitDAVLock>(disk->_sessionData(), "/alice/Documents/", std::nullopt);
  // Depth 0 covers the collection but not the contents of its members. Adding a member changes the
  // collection itself, so both writes below would need the lock's token.
  lock->setHeader("Depth", "0");
  lock->dispatch();
  ASSERT_EQ(lock->httpStatusCode(), 200);

  for (const auto& write : {disk->putData(Data("x"), "Documents/a"), disk->makeCollectionAtPath("Documents/a")}) {
    // The refusal arrives as a 207, which a check for any 2xx status would take for success.
    EXPECT_EQ(write->httpStatusCode(), 207) << write->method();
    EXPECT_FALSE(write->isSuccessful()) << write->method();
  }
  EXPECT_FALSE(apache.exists("/alice/Documents/a"));
}

class BusyDisk : public ApacheDisk {
 protected:
  BusyDisk() : ApacheDisk({.logsRequests = false}) {}
};

TEST_F(BusyDisk, TenThousandQueuedReadsNeedFewDescriptors) {
  // The sanitizers map and unmap the receive buffer of each transfer, which costs more than the transfer. Under them
  // the reads and the descriptors shrink alike.
  constexpr int kScale = kUnderThreadSanitizer || kUnderAddressSanitizer ? 8 : 1;
  constexpr int kReads = 10'000 / kScale;
  constexpr rlimit kDescriptors{1024 / kScale, 1024 / kScale};
  // The limit applies to the whole process. The hard limit drops along with the soft one, and a
  // process without privileges cannot raise it again.
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &kDescriptors), 0);
  // More results than there are descriptors are large enough to lie in files.
  const std::string contents[] = {std::string(65 * 1024, 'l'), "small"};
  // Every eighth read is a large one: 1250 of 10,000 against 1024 descriptors, or 157 of 1250
  // against 128 under the sanitizers. A change to either scale has to keep the large reads in the
  // majority over the descriptors.
  const auto nameOf = [](int read) { return read % 8 == 0 ? 0 : 1; };
  for (const int name : {0, 1}) apache.write(concat("/alice/", name), contents[name]);

  const auto delegate = CountingDelegate::of(*disk);
  // Keeps every transaction, and with it every result, alive until the end, so that descriptors
  // cannot be regained by dropping finished reads.
  std::vector<QVTransactionRef> reads;
  for (int i = 0; i < kReads; ++i) reads.push_back(disk->getDataAtPath(concat(nameOf(i))));
  delegate->waitFor(kReads);

  ASSERT_EQ(delegate->successes, kReads);
  // Compared inside ASSERT_TRUE, since ASSERT_EQ would print both strings, up to 65 KiB each, on a
  // mismatch.
  for (int i = 0; i < kReads; ++i) ASSERT_TRUE(reads[i]->result().asData().view() == contents[nameOf(i)]) << i;
}

TEST_F(BusyDisk, ALargeTransferTakesConstantMemory) {
  constexpr std::int64_t kSize = 256 * kMebibyte;
  const TemporaryFolder folder;
  FileHandle file = FileHandle::open(folder.path("large"), FileHandle::Mode::create);
  // The file reads as zeros up to its last three bytes. These bring it to exactly 256 MiB and show
  // later that the transfer reached the end.
  file.truncate(kSize - 3);
  file.write("end");

  const std::int64_t before = peakResidentBytes();
  const QVTransactionRef put = disk->putLocalFileAtPath(folder.path("large"), "large");
  EXPECT_TRUE(put->isSuccessful());
  EXPECT_EQ(put->bytesTransferred(), kSize);
  const Data body = disk->getDataAtPath("large")->result().asData();
  EXPECT_EQ(body.view().substr(kSize - 3), "end");
  EXPECT_TRUE(disk->copyPath("/large", folder.path("copy")));
  // The address sanitizer holds freed memory back, so that the resident size says nothing under it.
  if (!kUnderAddressSanitizer) {
    // The allowance is 64 MiB for an upload, a download and a copy together. Holding just one of
    // them whole in memory would add about 256 MiB.
    EXPECT_LT(peakResidentBytes() - before, kSize / 4);
  }
}

TEST_F(ScriptedDisk, AReadCarriesItsDateHeadersAndQuery) {
  server.otherwise(Reply(304));
  // The date makes the request conditional, and for such a request a 304 is a proper answer.
  EXPECT_TRUE(disk->getDataAtPath("a", Date(0))->isSuccessful());
  EXPECT_EQ(server.lastRequest().header("If-Modified-Since"), "Thu, 01 Jan 1970 00:00:00 GMT");

  server.otherwise(Reply(500, "an excuse"));
  // Keys and values are escaped one by one before they are joined, so the "&" in "c&d" becomes %26
  // and the "=" in "e=" becomes %3D, while the separators stay bare. The body of the 500 must not
  // turn up as the result.
  const QVTransactionRef get = disk->getDataAtPath("a", {{"X-Extra", "1"}}, {{"a b", "c&d"}, {"e=", 2}});
  EXPECT_EQ(server.lastRequest().line(), "GET /alice/a?a%20b=c%26d&e%3D=2");
  EXPECT_EQ(server.lastRequest().header("X-Extra"), "1");
  EXPECT_FALSE(get->isSuccessful());
  EXPECT_TRUE(get->result().isNone());
}

TEST_F(ScriptedDisk, AStatusThatNobodyAskedForIsNoSuccess) {
  for (const int status : {300, 301, 302, 303, 304, 307, 308}) {
    server.otherwise(Reply(status, {}, {{"Location", "/alice/b"}}));
    for (const auto& call :
         {disk->putData(Data("x"), "a"), disk->_postData(Data("x"), "a"), disk->getDataAtPath("a"),
          disk->listCollectionAtPath("a"), disk->quotaAttributes(), disk->makeCollectionAtPath("a", true),
          disk->overlayResourceAtPath("a", "b"), disk->unzipArchiveAtPath("a")}) {
      EXPECT_FALSE(call->isSuccessful()) << call->method() << ' ' << status;
    }
  }
  // The same 304 counts as success once the caller's own headers ask for it, and likewise the 206
  // below with a range header. The names are in lower case here, so they have to be recognised
  // whatever their case.
  server.otherwise(Reply(304));
  EXPECT_TRUE(disk->getDataAtPath("a", {{"if-none-match", "\"1\""}}, {})->isSuccessful());

  server.otherwise(Reply(206, "a part"));
  EXPECT_FALSE(disk->getDataAtPath("a")->isSuccessful());
  EXPECT_TRUE(disk->getDataAtPath("a", {{"range", "bytes=-6"}}, {})->isSuccessful());
}

TEST_P(ScriptedEitherMode, TheWholeResourceAnswersARangeOnlyWhenItIsNoMoreThanThatRange) {
  server.otherwise(Reply(200, "0123456789"));
  // The reply holds all ten bytes. Neither range may be cut out of it on the caller's behalf, not
  // even the one that starts at 0.
  for (const QVByteRange range : {QVByteRange{5, 2}, QVByteRange{0, 2}}) {
    const QVTransactionRef read = ended(disk->getDataAtPath("a", std::nullopt, range));
    EXPECT_FALSE(read->isSuccessful()) << range.location;
    EXPECT_EQ(read->_error(), kNotTheRange);
    EXPECT_EQ(read->result(), Value()) << range.location;
  }
  // Twenty bytes from the start are asked for and the resource ends after ten, so the whole of it
  // is just what that range covers.
  EXPECT_EQ(resultOf(disk->getDataAtPath("a", std::nullopt, QVByteRange{0, 20})), Data("0123456789"));
}

TEST_P(EarlyAnswersInEitherMode, AWriteIsStoredOnlyWhenAllOfItsBodyHasLeft) {
  // More than the connection's buffers hold.
  const Data body(std::string(32 * kMebibyte, 'x'));
  // Told that the connection closes, libcurl stops sending as soon as the answer is in.
  const std::string created = "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
  const std::string createdAndClosing = "HTTP/1.1 201 Created\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  const std::string challenge =
      "HTTP/1.1 401 Who\r\nWWW-Authenticate: Basic realm=\"a\"\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  // The answers for successive connections, and whether the write then counts as stored. A 201
  // that comes while the body is cut off is a failure; the same status after the full body is not.
  // In the last case the challenge cuts off the first attempt, and the second connection takes the
  // body from its beginning.
  const std::pair<std::vector<EarlyAnswerer::Answer>, bool> cases[] = {
      {{{createdAndClosing, false}}, false}, {{{created, true}}, true}, {{{challenge, false}, {created, true}}, true}};
  for (const auto& [answers, isStored] : cases) {
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and a braced list needs one common type.
    for (const auto& write : {+[](QVVelloxSession&disk, const Data&body) { return disk.putData(body, "a"); },
                              +[](QVVelloxSession&disk, const Data&body) { return disk._uploadData(body, "a", {}); },
                              +[](QVVelloxSession&disk, const Data&body) { return disk._postData(body, "a"); },
                              +[](QVVelloxSession&disk, const Data&body) {
                                return disk._issuePropPatchAtPath("a", {{"note", std::string(body.view())}});
                              }}) {
      // Set afresh for each write, because the server drops an answer once it has been used and
      // there is another behind it.
      server.answerWith(answers);
      const QVTransactionRef transaction = ended(write(*disk, body));
      SCOPED_TRACE(concat(transaction->method(), ' ', answers.size(), ' ', answers.back().readsOn));
      EXPECT_EQ(transaction->isSuccessful(), isStored);
      EXPECT_EQ(transaction->errorType(), isStored ? kQVErrorNone : kQVErrorNetwork);
      // Not an equality, since the property change wraps the 32 MiB in XML and so sends more than
      // the body.
      EXPECT_GE(transaction->contentLength(), std::ssize(body));
      // For the write that is challenged first, this also shows that bytes sent in the refused
      // attempt are not added to those of the second.
      EXPECT_EQ(transaction->bytesTransferred() == transaction->contentLength(), isStored);
    }
  }
}

TEST_P(ScriptedEitherMode, AReadWhoseLengthCannotBeReadFailsLikeOneCutShort) {
  server.otherwise(Reply(200, "abcdef").cutAfter(3));
  const QVTransactionRef cut = ended(disk->getDataAtPath("a"));
  // Makes sure that the comparison below is between two errors and not between two absent ones.
  ASSERT_NE(cut->_error(), std::nullopt);

  // Twenty nines exceed the largest unsigned 64-bit number, 18,446,744,073,709,551,615, so the
  // length cannot be represented.
  server.otherwise(Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc"));
  const QVTransactionRef unframed = ended(disk->getDataAtPath("a"));
  EXPECT_FALSE(unframed->isSuccessful());
  EXPECT_EQ(unframed->_error(), cut->_error());
  EXPECT_EQ(unframed->errorType(), cut->errorType());
  EXPECT_EQ(unframed->result(), Value());
}

TEST_P(ScriptedEitherMode, APartAnswersARangeOnlyWhenItIsThatRange) {
  // The bytes 5 and 6 are asked for. Only the last of a resource may be missing, and only where the reply says so or
  // does not know where the resource ends.
  const std::tuple<std::string, std::optional<std::string>, bool> cases[] = {
      {"56", "bytes 5-6/10", true},   {"56", "bytes 5-6/*", true},   {"5", "bytes 5-5/6", true},
      {"5", "bytes 5-5/*", true},     {"56", std::nullopt, false},   {"01", "bytes 0-1/10", false},
      {"67", "bytes 6-7/10", false},  {"5", "bytes 5-5/10", false},  {"5", "bytes 5-5/7", false},
      {"567", "bytes 5-7/10", false}, {"567", "bytes 5-7/*", false}, {"5", "bytes 5-6/10", false},
      {"5", "bytes 5-6/*", false},    {"", "bytes 5-5/*", false},    {"56", "bytes 5-5/*", false},
      {"56", "bytes 5-6/6", false},   {"56", "items 5-6/10", false}, {"56", "bytes 5-6", false},
      {"56", "bytes +5-6/10", false}, {"", "bytes */10", false},     {"6", "bytes 6-6/*", false}};
  for (const auto& [body, contentRange, isThatRange] : cases) {
    SCOPED_TRACE(contentRange.value_or("none"));
    server.otherwise(contentRange ? Reply(206, body, {{"Content-Range", *contentRange}}) : Reply(206, body));
    const QVTransactionRef read = ended(disk->getDataAtPath("a", std::nullopt, QVByteRange{5, 2}));
    EXPECT_EQ(read->isSuccessful(), isThatRange);
    EXPECT_EQ(read->result(), isThatRange ? Value(Data(body)) : Value());
    EXPECT_EQ(read->_error(), isThatRange ? std::nullopt : std::optional(kNotTheRange));
  }
}

TEST_P(ScriptedEitherMode, AListingOfAnotherTreeIsNoEmptyOne) {
  // "/alice/m a/" is asked for. A proxy may answer with the paths of the server's own root.
  const std::string member = propertiesResponse("/alice/m%20a/b", "");
  // Each number is the count of members without the collection itself. Paths are compared after
  // decoding, so "%6D%20%61" and "m a" are the same, and neither a missing final slash nor another
  // host matters. A member alone, without the collection, is enough to show that the listing is
  // the right one.
  const std::pair<std::string, std::ptrdiff_t> naming[] = {
      {propertiesResponse("/alice/m%20a/", "") + member, 1},
      {propertiesResponse("/alice/m a", "") + member, 1},
      {propertiesResponse("http://elsewhere:81/alice/m%20a/", ""), 0},
      {propertiesResponse("/alice/%6D%20%61/", "") + propertiesResponse("/alice/%6d%20%61/c/", ""), 1},
      {member, 1},
  };
  // In turn: the path without its leading "/alice", the parent, a sibling whose name merely begins
  // with "m a", a member under the wrong root, and a path that starts inside the collection but
  // leaves it through "..". A plain comparison of prefixes would let the third and the last
  // through.
  const std::string elsewhere[] = {
      propertiesResponse("/m%20a/", "") + propertiesResponse("/m%20a/b", ""),
      propertiesResponse("/alice/", ""),
      propertiesResponse("/alice/m%20ab/", "") + propertiesResponse("/alice/m%20ab/c", ""),
      propertiesResponse("http://127.0.0.1/m%20a/b/c", ""),
      propertiesResponse("/alice/m%20a/../b/c", ""),
  };
  // Gives -1 for a result that is no array, which keeps it apart from an empty listing with its 0.
  const auto membersIn = [](const Value& result) { return result.ifArray() ? std::ssize(result.asArray()) : -1; };
  // Each ended, since in the asynchronous mode they end in any order.
  const auto calls = [&] {
    std::vector listings{disk->listCollectionAtPath("m a"), disk->_listCollectionAtPath("m a", std::nullopt),
                         disk->_issuePropFindAtPath("m a", OrvaneKitDAVOneDepth, std::nullopt, true)};
    for (const QVTransactionRef& listing : listings) ended(listing);
    return listings;
  };
  for (const std::string& responses : elsewhere) {
    server.otherwise(multiStatusReply(responses));
    for (const QVTransactionRef& listing : calls()) {
      SCOPED_TRACE(concat(&responses - elsewhere, ' ', listing->method()));
      EXPECT_FALSE(listing->isSuccessful());
      EXPECT_EQ(listing->_error(), OrvaneKitTQError(OrvaneKitDAVErrorDomain, kDAVErrorGeneral));
      EXPECT_EQ(listing->result(), Value());
    }
  }
  for (const auto& [responses, members] : naming) {
    SCOPED_TRACE(responses);
    server.otherwise(multiStatusReply(responses));
    const std::vector<QVTransactionRef> listings = calls();
    for (const QVTransactionRef& listing : listings) EXPECT_TRUE(listing->isSuccessful()) << listing->method();
    // The third call is checked for success alone, as its result is a dictionary by path and not
    // an array of members.
    EXPECT_EQ(membersIn(listings[0]->result()), members);
    EXPECT_EQ(membersIn(listings[1]->result()), members);
  }
}

TEST_F(ScriptedDisk, EachWriteGoesToItsPathWithItsHeadersAndTokens) {
  const TemporaryFolder folder;
  const std::string file = folder.write("file", "bytes");
  const Dictionary extra{{"X-Extra", "1"}};
  const Dictionary props{{"colour", "red"}};
  // One token for the target's parent and one for the source, so that the If header of each
  // request tells which locks were taken into account.
  disk->_setLockToken("d", "/alice/dir", 60);
  disk->_setLockToken("s", "/alice/source", 60);
  server.otherwise(Reply(201, "reply"));

  disk->putData(Data("bytes"), "dir/a", extra);
  disk->putData(Data("bytes"), "dir/a", QVByteRange{1, 5}, extra);
  disk->putLocalFileAtPath(file, "dir/a", extra);
  disk->putResourceAtPath("source", "dir/a");
  disk->_uploadData(Data("bytes"), "dir/a/", props, extra);
  disk->_uploadLocalFileAtPath(file, "dir/a/", props, extra);
  disk->_createCollectionAtPath("dir/a", props);
  EXPECT_EQ(disk->_postData(Data("bytes"), "dir/a", extra)->result(), Data("reply"));

  std::vector<std::string> sent;
  for (const Request& request : server.requests()) {
    // A method carried in X-Webdav-Method takes precedence over the one in the request line. A "-"
    // marks a header that was not sent.
    sent.push_back(concat(request.header("X-Webdav-Method").value_or(request.method), ' ', request.path, ' ',
                          request.header("If").value_or("-"), ' ', request.header("X-Extra").value_or("-"), ' ',
                          request.body));
  }
  // The plain writes carry the token of the parent "dir", and the copy on the server carries the
  // source's token before the target's. The creating requests and the POST carry none. The final
  // slash given to an upload is dropped, and the one a collection lacks is added.
  EXPECT_THAT(sent, ElementsAre("PUT /alice/dir/a (<d>) 1 bytes", "PUT /alice/dir/a (<d>) 1 bytes",
                                "PUT /alice/dir/a (<d>) 1 bytes", "QVPUTFROM /alice/dir/a (<s>)(<d>) - ",
                                "QVCREATE /alice/dir/a - 1 bytes", "QVCREATE /alice/dir/a - 1 bytes",
                                "QVCREATE /alice/dir/a/ - - ", "POST /alice/dir/a - 1 bytes"));

  disk->_issuePropPatchAtPath("dir/a", props);
  EXPECT_EQ(server.lastRequest().header("If"), "(<d>)");
}

TEST_F(ScriptedDisk, ACallersMistakeIsLoggedAndNothingIsSent) {
  constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
  const CapturedLog log;
  // Two ranges are empty. The third wraps round, as 2^64 - 1 plus 1 is 0. The last ends at byte
  // 2^63, one more than a signed 64-bit number holds.
  for (const QVByteRange range : {QVByteRange{0, 0}, {7, 0}, {kLast, 2}, {kLast / 2, 2}}) {
    EXPECT_EQ(disk->getDataAtPath("a", std::nullopt, range), nullptr);
    // The data is as long as the range, so that a mismatch between them cannot be the reason for
    // the refusal.
    EXPECT_EQ(disk->putData(Data(std::string(range.length, 'x')), "a", range), nullptr);
  }
  // Here the bounds themselves are at odds with the data: three bytes for a range of two, three
  // for the four bytes from 0 to 3, and an end that lies before its start.
  EXPECT_EQ(disk->putData(Data("abc"), "a", QVByteRange{0, 2}), nullptr);
  EXPECT_EQ(disk->putData(Data("abc"), "a", {}, 0, 3), nullptr);
  EXPECT_EQ(disk->putData(Data("ab"), "a", {}, 3, 2), nullptr);
  EXPECT_EQ(disk->_uploadLocalFileAtPath("/no/file", "a", {}), nullptr);
  // The same missing file gives null from the call above but an exception from this one, and
  // callers have to be ready for either.
  EXPECT_THROW(disk->putLocalFileAtPath("/no/file", "a"), InvalidArgumentException);
  // A space cannot be part of an XML name, so a request with this property could not be written as
  // valid XML.
  EXPECT_EQ(disk->_issuePropPatchAtPath("a", {{"no name", "x"}}), nullptr);
  EXPECT_EQ(disk->_issuePropFindAtPath("a", "0", Array{"no name"}), nullptr);
  EXPECT_EQ(disk->_listCollectionAtPath("a", Array{"no name"}), nullptr);
  EXPECT_EQ(disk->_attributes({"no name"}, "a"), nullptr);

  EXPECT_THAT(server.requests(), IsEmpty());
  EXPECT_THAT(
      log.text(),
      AllOf(HasSubstr("-[QVVelloxSession getDataAtPath:ifModifiedSince:withByteRange: rangeEnd is before rangeStart\n"),
            HasSubstr("-[QVVelloxSession putData:toPath:withByteRange: rangeEnd is before rangeStart\n"),
            HasSubstr("-[QVVelloxSession _createLocalFileFromPath:atPath:] path '/no/file' invalid\n"),
            HasSubstr("Failed to read data from local path: '/no/file'\n")));
}

TEST_F(ScriptedDisk, TheQuotaIsCountedInBlocks) {
  const auto quota = [](std::int64_t total, std::int64_t used) {
    return Dictionary{{kQVVelloxQuotaInBytes, total}, {kQVVelloxSpaceUsedInBytes, used}};
  };
  // A block is 512 bytes: 100,000,000 blocks make 51,200,000,000 bytes and 20 make 10,240.
  // Negative values pass through unmultiplied, and an absent one is told as -1. A count too large
  // to multiply stops at 0x7FFFFFFFFFFFFE00, the greatest multiple of 512 in a signed 64-bit
  // number. Text that is no number leaves no result at all.
  const struct {
    const char* href;
    const char* properties;
    Value expected;
  } cases[] = {
      {"/alice/", "<D:quota>100000000</D:quota><D:quotaused>20</D:quotaused>", quota(51'200'000'000, 10'240)},
      {"/alice", "<D:quota>-2</D:quota><D:quotaused>0</D:quotaused>", quota(-2, 0)},
      {"/alice/", "<D:quota>99999999999999999999</D:quota>", quota(0x7FFF'FFFF'FFFF'FE00, -1)},
      {"/alice/", "<D:quota>plenty</D:quota>", {}},
  };
  for (const auto& row : cases) {
    server.on({"PROPFIND", "/alice/"}, multiStatusReply(propertiesResponse(row.href, row.properties)));
    const QVTransactionRef transaction = disk->quotaAttributes();
    EXPECT_EQ(transaction->result(), row.expected) << row.properties;
    EXPECT_EQ(transaction->isSuccessful(), !row.expected.isNone());
  }
  EXPECT_THAT(server.lastRequest().body, HasSubstr("<x0:quota/>\n  <x0:quotaused/>"));
}

TEST_F(ScriptedDisk, APageInPlaceOfAMultiStatusIsNoAnswer) {
  // The status is 200, where each of these calls needs a 207 to read from.
  server.otherwise(Reply(200, "<html>Please log in to this network</html>"));
  EXPECT_FALSE(disk->basicAttributesAtPath("a")->isSuccessful());
  EXPECT_FALSE(disk->extendedAttributesAtPath("a")->isSuccessful());
  EXPECT_FALSE(disk->listCollectionAtPath("a")->isSuccessful());
}

TEST_F(ScriptedDisk, AListingThatNamesNothingOrRefusesTheCollectionIsNoEmptyOne) {
  // All four carry the right status, so the failure has to be found in the body: no multistatus at
  // all, one without responses, a collection refused with 403, and a collection reported as 404
  // although a member of it follows.
  const Reply answers[] = {
      Reply::xml(207, "<html>Please log in to this network</html>"),
      multiStatusReply(""),
      multiStatusReply(statusResponse("/alice/d/", 403)),
      multiStatusReply(statusResponse("/alice/d", 404) + propertiesResponse("/alice/d/a", "")),
  };
  for (const Reply& answer : answers) {
    for (const bool isPrivate : {false, true}) {
      if (isPrivate && &answer == &answers[1]) continue;  // A PROPFIND of any depth may well name nothing.
      server.enqueue(answer);
      const QVTransactionRef listing =
          isPrivate ? disk->_listCollectionAtPath("d", std::nullopt) : disk->listCollectionAtPath("d");
      EXPECT_FALSE(listing->isSuccessful()) << &answer - answers << ' ' << isPrivate;
      EXPECT_EQ(listing->result(), Value()) << &answer - answers << ' ' << isPrivate;
    }
  }
  // The counterpart that must succeed: the collection answers for itself and has one member.
  server.enqueue(multiStatusReply(propertiesResponse("/alice/d/", "") + propertiesResponse("/alice/d/a", "")));
  EXPECT_EQ(disk->listCollectionAtPath("d")->result().asArray().size(), 1u);
}

}  // namespace
}  // namespace orvane::test
