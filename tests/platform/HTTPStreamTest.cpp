/*
 * Drives HTTPStream from opening to its last event against a ScriptedServer on the loopback
 * address, and tests ByteQueue by itself. `run` opens a stream and turns the current thread's run
 * loop until the stream ends or fails, gathering events, response, body and error in an Outcome;
 * `fetch` and `get` build on it. Tests script the server's replies first, then compare the Outcome
 * with the requests and connections that the server recorded. Connections are kept and used again
 * by later streams, so the order of requests within a test matters.
 */
#include <gmock/gmock.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <system_error>
#include <thread>

#include <OrvaneKit/platform/RunLoop.h>

#include "platform/ByteQueue.h"
#include "platform/HTTPStream.h"
#include "platform/Text.h"
#include "tests/harness/ScriptedServer.h"

namespace orvane::test {
namespace {

using namespace testing;
using Domain = HTTPStreamError::Domain;
using Event = HTTPStream::Event;

constexpr HTTPStreamError kBrokenReply = {Domain::http, HTTPStreamError::kParseFailure};

// The URL must parse, as the result is used without a check.
HTTPRequestMessage message(std::string method, const std::string& url, HTTPHeaders headers = {},
                           std::string body = {}) {
  return {std::move(method), *URL::parse(url), std::move(headers), Data(std::move(body))};
}

/// Bytes in which a piece that is lost, repeated or misplaced shows.
std::string numberedBytes(std::size_t size) {
  // Each number is its own position: the text begins "0 2 4 6 8 10 13 16 ". The last number may be
  // cut off to reach the exact size.
  std::string bytes;
  while (bytes.size() < size) append(bytes, bytes.size(), ' ');
  bytes.resize(size);
  return bytes;
}

// What one stream did, in the order in which its client saw it.
struct Outcome {
  std::vector<Event> events;
  HTTPResponseMessage response;
  std::string body;
  std::optional<HTTPStreamError> error;

  // The condition on which `run` stops waiting; nothing may follow either of these events.
  bool isFinal() const { return !events.empty() && (events.back() == Event::end || events.back() == Event::error); }
};

/// Runs the stream to its last event. `before` sees each event first.
Outcome run(
    HTTPStream& stream, const HTTPStream::Client& before = [](Event) {}) {
  Outcome outcome;
  // The client writes to a local variable, which is why `run` has to wait for the final event
  // before it returns.
  EXPECT_TRUE(stream.open(kRunLoopDefaultMode, [&](Event event) {
    before(event);
    outcome.events.push_back(event);
    // Takes at most 50,000 bytes per event, so a longer body arrives whole only if the stream
    // announces what is left again.
    if (event == Event::bytesAvailable) outcome.body += stream.read(50'000).view();
    if (event == Event::error) outcome.error = stream.error();
  }));
  // The time limit turns a stream that hangs into a failed test.
  EXPECT_TRUE(RunLoop::current().runUntil([&] { return outcome.isFinal(); }, kPatience));
  // A stream that fails before any response has none, and the Outcome then keeps an empty one.
  if (stream.response()) outcome.response = *stream.response();
  return outcome;
}

Outcome fetch(HTTPRequestMessage request, std::optional<HTTPProxy> proxy = {}) {
  HTTPStream stream(std::move(request));
  stream.setProxy(std::move(proxy));
  return run(stream);
}

// Each test gets a fresh fixture and so a server whose counts start at zero.
class HTTPStreamTest : public Test {
 protected:
  Outcome get(std::string_view path = "/") { return fetch(message("GET", server.url(path))); }
  HTTPProxy proxy() const { return {kLoopback, server.port()}; }

  ScriptedServer server;
};

TEST_F(HTTPStreamTest, SendsTheRequestAsItStands) {
  const std::string host = concat(kLoopback, ':', server.port());
  // Checks what is left out as well as what is sent. The credentials and fragment of the URL stay
  // behind, the proxy header goes because there is no proxy, and the wrong length of 99 gives way
  // to the true 4. Dot segments, double slashes and escapes in the path remain as written.
  fetch(message("PROPFIND", "http://user:secret@" + host + "/a/../b%2f//c?q=%20#part",
                {{"Depth", "1"}, {"X-Empty", ""}, {"Content-Length", "99"}, {"Proxy-Authorization", "Basic x"}},
                "<a/>"));

  const Request request = server.lastRequest();
  EXPECT_EQ(request.line(), "PROPFIND /a/../b%2f//c?q=%20");
  // Compares the whole list in order, so an additional header would fail the test.
  EXPECT_EQ(request.headers, (HeaderList{{"Host", host}, {"Depth", "1"}, {"X-Empty", ""}, {"Content-Length", "4"}}));
  EXPECT_EQ(request.body, "<a/>");
}

TEST_F(HTTPStreamTest, OnlyPutAndPostAnnounceAnEmptyBodyAndHeadExpectsNone) {
  server.otherwise(Reply(200, "text"));
  for (const std::string method : {"PUT", "GET", "POST", "HEAD", "DELETE"}) {
    const Outcome outcome = fetch(message(method, server.url()));
    EXPECT_EQ(outcome.error, std::nullopt) << method;
    EXPECT_EQ(outcome.body, method == "HEAD" ? "" : "text");
    // The first letter tells PUT and POST from the other methods.
    EXPECT_EQ(server.lastRequest({method}).header("Content-Length").value_or("none"), method[0] == 'P' ? "0" : "none");
  }
  // All five share a connection, which works only if the stream does not wait for a body after
  // HEAD.
  EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HTTPStreamTest, RefusesWhatIsNotWellFormed) {
  // `open` itself must refuse these. A line break in a method, name or value would let it add
  // lines to the request, and the string with a zero byte needs its explicit length of 3 to
  // contain it.
  for (const HTTPRequestMessage& request :
       {message("GET", "file:///etc/passwd"), message("GET", "ftp://host/"),
        message("GET / HTTP/1.1\r\n", server.url()), message("GET", server.url(), {{"A", "b\r\nC: d"}}),
        message("GET", server.url(), {{"A\nB", "c"}}), message("GET", server.url(), {{"A", std::string("b\0c", 3)}}),
        message("GET", server.url(), {{"", "c"}})}) {
    EXPECT_FALSE(HTTPStream(request).open(kRunLoopDefaultMode, [](Event) {}));
  }
  EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(HTTPStreamTest, GivesTheFinalResponseUntouched) {
  // The reply puts many things in one: an interim response to skip, a redirect that must not be
  // followed, a folded line, a header that is repeated in another case, a content encoding that
  // must not be undone, and a trailer that must not show up among the headers.
  server.enqueue(
      Reply::raw("HTTP/1.1 102 Processing\r\nInterim: 1\r\n\r\n"
                 "HTTP/1.1 302 Over There\r\nLocation: /b\r\nSet-Cookie: a=1\r\nFolded: one\r\n two\r\n"
                 "set-cookie: b=2\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "3\r\nabc\r\n0\r\nTrailing: 1\r\n\r\n"));
  const Outcome outcome = get();

  EXPECT_THAT(outcome.events, ElementsAre(Event::opened, Event::bytesAvailable, Event::end));
  EXPECT_EQ(outcome.response.statusCode, 302);
  EXPECT_EQ(outcome.response.statusLine, "HTTP/1.1 302 Over There");
  // Values of a repeated header are joined at the place of the first one.
  EXPECT_THAT(outcome.response.headers,
              ElementsAre(Pair("Location", "/b"), Pair("Set-Cookie", "a=1, b=2"), Pair("Folded", "one two"),
                          Key("Content-Encoding"), Key("Transfer-Encoding")));
  EXPECT_EQ(outcome.body, "abc");
  EXPECT_THAT(server.requests(), SizeIs(1));
}

TEST_F(HTTPStreamTest, BrokenRepliesAreErrorsAfterTheBytesThatArrived) {
  // Bytes that came before the break are still delivered, as in "abcd" out of "abcdef". A
  // connection closed or reset without any reply is a POSIX error, not a parse failure.
  const std::tuple<Reply, HTTPStreamError, std::string> cases[] = {
      {Reply(200, "abcdef").cutAfter(4), kBrokenReply, "abcd"},
      {Reply(200, "abcdef").chunked(2).cutAfter(4), kBrokenReply, "abcd"},
      {Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"), kBrokenReply, ""},
      {Reply::raw("HTTP/1.1 200 OK\r\nServer: cut\r\n"), kBrokenReply, ""},
      {Reply::raw("no status line\r\n\r\n"), kBrokenReply, ""},
      {Reply::close(), {Domain::posix, ECONNRESET}, ""},
      {Reply::reset(), {Domain::posix, ECONNRESET}, ""}};
  for (const auto& [reply, error, body] : cases) {
    SCOPED_TRACE(server.connectionCount());
    // A standing reply, so that a second attempt by the stream would meet the same failure.
    server.otherwise(reply);
    const Outcome outcome = get();
    EXPECT_EQ(outcome.error, error);
    EXPECT_EQ(outcome.body, body);
  }
}

TEST_F(HTTPStreamTest, ABodyWithoutALengthIsWholeOnlyAfterAnOrderlyClose) {
  // Without a length, the close of the connection is the one sign that the body is complete. The
  // two sizes cover a body that may arrive along with the headers and one that takes many reads.
  for (const std::string& url : {server.url(), server.secureURL()}) {
    for (const std::string& bytes : {numberedBytes(10), numberedBytes(3'000'000)}) {
      SCOPED_TRACE(concat(url, ' ', bytes.size()));
      const Reply reply = Reply::raw("HTTP/1.1 200 OK\r\n\r\n" + bytes);
      server.enqueue(reply);
      const Outcome whole = fetch(message("GET", url));
      EXPECT_EQ(whole.error, std::nullopt);
      EXPECT_TRUE(whole.body == bytes);

      // All bytes are sent here too, yet after a reset the stream cannot know that, so it must
      // report an error.
      server.enqueue(reply.thenReset());
      EXPECT_NE(fetch(message("GET", url)).error, std::nullopt);
    }
  }
}

TEST_F(HTTPStreamTest, AReplyWhoseLengthCannotBeReadIsBroken) {
  // The first number exceeds 64 bits, and a lenient number reader would accept the signs or stop
  // before the "x". Lengths that contradict each other leave no way to tell where the body ends,
  // so none of it is delivered.
  for (const std::string lengths :
       {"Content-Length: 99999999999999999999", "Content-Length: +3", "Content-Length: -3", "Content-Length: 3x",
        "Content-Length: 3, 6", "Content-Length: 6\r\nContent-Length: 3"}) {
    server.enqueue(Reply::raw("HTTP/1.1 200 OK\r\n" + lengths + "\r\n\r\nabcdef"));
    const Outcome outcome = get();
    EXPECT_EQ(outcome.error, kBrokenReply) << lengths;
    EXPECT_EQ(outcome.body, "") << lengths;
  }

  // A length that frames nothing, or the same one twice, does no harm.
  const std::tuple<std::string, std::string, std::string> whole[] = {
      {"GET", "200 OK\r\nContent-Length: 3, 3\r\nContent-Length: 3\r\n\r\nabc", "abc"},
      {"GET", "200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3x\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "abc"},
      {"GET", "304 Not Modified\r\nContent-Length: 3x\r\n\r\n", ""},
      {"HEAD", "200 OK\r\nContent-Length: 3x\r\n\r\n", ""}};
  // Chunked encoding overrides the length, and replies to HEAD and those with status 304 have no
  // body for it to describe.
  for (const auto& [method, reply, body] : whole) {
    server.enqueue(Reply::raw("HTTP/1.1 " + reply));
    const Outcome outcome = fetch(message(method, server.url()));
    EXPECT_EQ(outcome.error, std::nullopt) << reply;
    EXPECT_EQ(outcome.body, body) << reply;
  }
}

TEST(ByteQueueTest, PiecesStayAsTheyWereWhileBlocksGoRoundAndAfterTheQueue) {
  const std::string bytes = numberedBytes(2'000'000);
  // Holds some pieces until the queue is gone; the inner scope ends the queue before they are
  // compared once more.
  std::vector<std::pair<std::size_t, Data>> kept;
  {
    ByteQueue queue;
    std::size_t appended = 0;
    for (std::size_t taken = 0, round = 0; taken < bytes.size(); ++round) {
      // Cycles of five sizes here and three below combine in fifteen ways, from single bytes to
      // pieces of 150,000. When all bytes are in, the text to append is empty, and the queue must
      // accept that.
      const std::size_t size = std::array{1, 700, 9'000, 65'536, 150'000}[round % 5];
      queue.append(std::string_view(bytes).substr(appended, size));
      appended = std::min(appended + size, bytes.size());

      const Data piece = queue.take(std::array{3, 40'000, 100'000}[round % 3]);
      // The queue may give fewer bytes than asked for, so the check and the position go by the
      // size of the piece.
      ASSERT_TRUE(piece.view() == std::string_view(bytes).substr(taken, piece.size()));
      // If the queue wrote into a block that a kept piece still uses, the comparison at the end
      // would show it.
      if (round % 7 == 0) kept.emplace_back(taken, piece);
      taken += piece.size();
      ASSERT_EQ(queue.size(), appended - taken);
    }
  }
  for (const auto& [start, piece] : kept) EXPECT_TRUE(piece.view() == bytes.substr(start, piece.size()));
}

TEST_F(HTTPStreamTest, TellsWhyThereIsNoConnection) {
  // Nobody listens on this port, so connecting to it is refused at once.
  const ReservedPort closed;
  EXPECT_EQ(fetch(message("GET", concat("http://127.0.0.1:", closed.number()))).error,
            (HTTPStreamError{Domain::posix, ECONNREFUSED}));
  // A label this long is refused without asking a name server.
  EXPECT_EQ(fetch(message("GET", "http://" + std::string(70, 'a') + ".invalid")).error,
            (HTTPStreamError{Domain::hostLookup, EAI_NONAME}));

  for (const Certificate kind : {Certificate::untrusted, Certificate::wrongName}) {
    server.setCertificate(kind);
    // Only the domain is compared, leaving the exact TLS code open.
    EXPECT_THAT(fetch(message("GET", server.secureURL())).error,
                Optional(Field(&HTTPStreamError::domain, Domain::statusCode)));
  }
  // The certificate is judged before anything is sent, so no request may have got through.
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(HTTPStreamTest, StreamsLongBodiesBothWaysWithProgress) {
  const std::string bytes = numberedBytes(5'000'000);
  // Sends the body back, so one comparison covers both directions.
  server.otherwise([](const Request& request) { return Reply(200, request.body); });
  for (const std::string& url : {server.url(), server.secureURL()}) {
    HTTPStream stream(message("PUT", url, {}, bytes));
    std::vector<std::uint64_t> counts;
    const Outcome outcome = run(stream, [&](Event event) {
      // The count is read during the event, as a client showing progress would do.
      if (event == Event::bodySent) counts.push_back(stream.bytesSent());
    });

    EXPECT_TRUE(outcome.body == bytes);
    // One count alone would mean that progress is reported just at the end.
    ASSERT_THAT(counts, SizeIs(Gt(1)));
    EXPECT_EQ(counts.back(), bytes.size());
    // Nothing else may be added for a long body, such as an Expect header.
    EXPECT_THAT(server.lastRequest().headers, ElementsAre(Key("Host"), Key("Content-Length")));
  }
}

TEST_F(HTTPStreamTest, HoldsBackWhileItsClientMakesNestedRequests) {
  const std::string bytes = numberedBytes(6'000'000);
  server.on({.path = "/plain"}, Reply(200, bytes));
  server.on({.path = "/chunked"}, Reply(200, bytes).chunked(30'000));
  for (const std::string& url : {server.url("/plain"), server.secureURL("/plain"), server.url("/chunked")}) {
    HTTPStream stream(message("GET", url));
    std::string received;
    bool isInside = false;
    const Outcome outcome = run(stream, [&](Event event) {
      // `exchange` returns the previous value, which is true if an event arrives while the client
      // is still handling one. The nested requests below run the same loop in the same mode, so
      // that could happen.
      EXPECT_FALSE(std::exchange(isInside, true));
      if (event == Event::bytesAvailable) {
        // Gives the server time to send much more while this client is busy. Nothing is scripted
        // for this path, hence the 404.
        for (int i = 0; i < 30; ++i) EXPECT_EQ(get("/nested").response.statusCode, 404);
        // Empties the stream, so the read in `run` finds nothing left and `received` gets the
        // whole body.
        for (Data piece = stream.read(); !piece.empty(); piece = stream.read()) {
          // Of 6,000,000 bytes, fewer than 2,000,000 may have piled up in one piece: the stream
          // has to stop receiving while its client does not read.
          EXPECT_LT(piece.size(), 2'000'000);
          received += piece.view();
        }
      }
      isInside = false;
    });
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_TRUE(received == bytes) << url;
  }
}

TEST_F(HTTPStreamTest, AFailingBodySourceFailsTheStream) {
  for (const std::uint64_t length : {100, 1'000'000}) {
    for (const int code : {EACCES, EIO}) {
      // Supplies bytes for the first half, then fails in one of two ways. It either throws, and
      // the stream must report that code, or returns 0 before the promised length, which counts as
      // EIO.
      const auto readHalf = [&](std::uint64_t position, std::span<char> buffer) -> std::size_t {
        if (position < length / 2) return std::string(length / 2, 'a').copy(buffer.data(), buffer.size());
        return code == EIO ? 0 : throw std::system_error(code, std::generic_category());
      };
      HTTPStream stream(message("PUT", server.url()), HTTPBodySource{length, readHalf});
      EXPECT_EQ(run(stream).error, (HTTPStreamError{Domain::posix, code}));
    }
  }
  // A request whose body broke off must not reach the server as a complete one.
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(HTTPStreamTest, ResendsTheWholeBodyWhenAKeptConnectionIsDead) {
  for (const std::string& bytes : {numberedBytes(100), numberedBytes(600'000)}) {
    get();
    // The request before this one left a connection open. The server closes it upon the PUT, and
    // the stream must try again on a new one, where the 201 waits. The body then has to start over
    // from its first byte, also when it is too long to go out at once.
    server.enqueue(Reply::close());
    server.enqueue(Reply(201));
    EXPECT_EQ(fetch(message("PUT", server.url(), {}, bytes)).response.statusCode, 201);
    EXPECT_TRUE(server.lastRequest().body == bytes);
  }
}

TEST_F(HTTPStreamTest, ThatMakesItsOwnAttemptsFailsWhereAKeptConnectionIsDead) {
  for (const std::string& bytes : {numberedBytes(100), numberedBytes(600'000)}) {
    // Makes the GET of this round the first request in the record, as the last check expects.
    server.forgetRequests();
    get();
    server.enqueue(Reply::close());
    HTTPStream stream(message("PUT", server.url(), {}, bytes));
    // With this off, the same situation is an error, and the decision to try again lies with the
    // caller.
    stream.setResendsOnDeadConnection(false);
    EXPECT_EQ(run(stream).error, (HTTPStreamError{Domain::posix, ECONNRESET}));
    const std::vector<Request> sent = server.requests({"PUT"});
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_TRUE(sent.front().body == bytes);
    // The PUT did go out on the connection that the GET had used.
    EXPECT_EQ(sent.front().connection, server.requests().front().connection);
  }
}

TEST_F(HTTPStreamTest, KeepsTheConnectionAcrossThreadsAndAfterAnUnreadReply) {
  server.enqueue(Reply(401, "who?"));
  auto stream = std::make_unique<HTTPStream>(message("GET", server.url()));
  stream->open(kRunLoopDefaultMode, [&](Event event) {
    // Destroys the stream from within its own event, with the reply unread. The stream must not
    // touch itself after its client returns.
    if (event == Event::bytesAvailable) stream.reset();
  });
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return !stream; }, kPatience));

  // Joining each thread at once makes the requests follow one another, so a single connection can
  // serve them all. That requires connections to be shared between threads, and the unread "who?"
  // to be out of the way before the next reply.
  for (int i = 0; i < 3; ++i) std::thread([&] { get(); }).join();
  EXPECT_THAT(server.requests(), SizeIs(4));
  EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HTTPStreamTest, ThreadsRunSideBySide) {
  server.otherwise([](const Request& request) { return Reply(200, request.path); });
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([this, thread] {
      // The path comes back as the body, so a reply that reached the wrong thread would show.
      for (int i = 0; i < 50; ++i) EXPECT_EQ(get(concat('/', thread, '/', i)).body, concat('/', thread, '/', i));
    });
  }
  threads.clear();
  // Four threads need four connections at most, if each one is used again.
  EXPECT_LE(server.connectionCount(), 4);
}

TEST_F(HTTPStreamTest, EventsComeInTheirModeOnlyAndNotAfterClosing) {
  // Nothing in the test opens the gate, so the stream stays in the middle of its body.
  server.on({.path = "/held"}, Reply(200, "abcdef").pausedAfter(3, Gate()));
  HTTPStream stream(message("GET", server.url("/held")));
  std::vector<Event> events;
  // Events belong to this mode, and the request to "/other", which runs the loop in the default
  // mode, must not deliver them.
  stream.open("private", [&](Event event) { events.push_back(event); });

  // This connection is not to be kept, which leaves the held one to wait for below.
  server.on({.path = "/other"}, Reply(200, "", {{"Connection", "close"}}));
  get("/other");
  EXPECT_THAT(events, IsEmpty());

  while (events.size() < 2) ASSERT_TRUE(RunLoop::current().runInMode("private", kPatience));
  stream.close();
  // Closing in the middle of a body has to drop the connection, since the rest of the reply would
  // still be due on it.
  server.waitUntilDisconnected();
  RunLoop::current().runPending("private");
  EXPECT_THAT(events, ElementsAre(Event::opened, Event::bytesAvailable));
}

TEST_F(HTTPStreamTest, ProxyCredentialsReachTheProxyAlone) {
  // Exceptions in the environment do not apply to a proxy that is set on the stream itself.
  setenv("no_proxy", "*", 1);
  const HTTPHeaders headers = {{"Authorization", "Basic origin"}, {"Proxy-Authorization", "Basic proxy"}};
  fetch(message("GET", "http://www.example/a", headers), proxy());
  // A proxy gets the full URL as the target of a plain request.
  EXPECT_EQ(server.lastRequest().target, "http://www.example/a");
  EXPECT_EQ(server.lastRequest().header("Proxy-Authorization"), "Basic proxy");

  fetch(message("GET", "https://www.example/a", headers), proxy());
  // For https the proxy sees just the request for a tunnel, which carries its own credentials and
  // not those for the origin. The request inside the tunnel is the other way round.
  EXPECT_EQ(server.tunnels().at(0).header("Proxy-Authorization"), "Basic proxy");
  EXPECT_EQ(server.tunnels().at(0).header("Authorization"), std::nullopt);
  EXPECT_THAT(server.lastRequest().headers, ElementsAre(Key("Host"), Key("Authorization")));
}

TEST(HTTPTunnelTest, OnlyAChallengeOfTheProxyPassesForAResponse) {
  // Plays a proxy that answers one connection with the given status, without reading the request.
  // The thread is declared last, so it is joined before the listener and the connection that it
  // uses are destroyed.
  const auto refusedWith = [](int status) {
    const ReservedPort port;
    const FileHandle listener = port.listen(kLoopback);
    FileHandle connection;
    const std::jthread proxy([&] {
      pollfd waiting = {listener.descriptor(), POLLIN};
      poll(&waiting, 1, std::chrono::milliseconds(kPatience).count());
      connection = FileHandle(accept(listener.descriptor(), nullptr, nullptr));
      connection.write(concat("HTTP/1.1 ", status, " No\r\nContent-Length: 2\r\n\r\nno"));
    });
    return fetch(message("GET", "https://www.example/"), HTTPProxy{kLoopback, port.number()});
  };
  // The reply comes from the proxy, not from the host in the URL. Passing on its 401 would make it
  // look like an answer of that host, so it becomes an error; 407 can only concern the proxy and
  // passes, though without its body.
  EXPECT_EQ(refusedWith(401).error, (HTTPStreamError{Domain::posix, ECONNREFUSED}));
  const Outcome challenged = refusedWith(407);
  EXPECT_THAT(challenged.events, ElementsAre(Event::opened, Event::end));
  EXPECT_EQ(challenged.response.statusCode, 407);
}

TEST_F(HTTPStreamTest, TheProcessMayEndDuringHandshakes) {
  // The child runs this test anew, and talks to its parent's server: its own would not survive the exit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child inherits the variable, and without overwriting it keeps the address of the parent's
  // server.
  setenv("PARENT_URL", server.secureURL().c_str(), /*overwrite=*/0);
  const auto exitDuringTransfers = [request = message("GET", std::getenv("PARENT_URL"))] {
    constexpr int kThreads = 4;
    // Makes sure that each thread has finished one transfer and gone on to more before the process
    // ends.
    std::latch busy(kThreads);
    for (int i = 0; i < kThreads; ++i) {
      std::thread([&] {
        fetch(request);
        busy.count_down();
        while (true) fetch(request);
      }).detach();
    }
    busy.wait();
    // Deletes the folder that HOME names, with all its contents, so this test may only run with a
    // HOME made for it.
    std::filesystem::remove_all(std::getenv("HOME"));
    // Exit handlers and destructors of static objects run while the detached threads are still
    // transferring. The locals that these threads refer to stay alive, because `exit` does not
    // unwind the stack. A crash on the way would change the exit code.
    std::exit(0);
  };
  EXPECT_EXIT(exitDuringTransfers(), ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvane::test
