// A listing whose reply trickles in small pieces, as a slow server or a poor link delivers it. A long part of the
// document that many pieces leave unfinished must cost no more than as much text does.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "benchmarks/Benchmarks.h"
#include "benchmarks/Measurement.h"
#include "platform/Text.h"
#include "tests/harness/Loopback.h"
#include "tests/harness/Repeated.h"

namespace orvane::bench {
namespace {

constexpr char kFolder[] = "/Documents/paced/";
constexpr int kMemberCount = 20;
constexpr std::size_t kLongPartSize = 1 << 20;
constexpr std::size_t kPieceSize = 64;
constexpr auto kPause = std::chrono::microseconds(200);

double processorSeconds(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

/// A listing of the folder with `longPart` between its halves.
std::string listingAround(std::string_view longPart) {
  const auto response = [](std::string_view name, std::string_view properties) {
    return concat("<D:response><D:href>", serverPath(concat(kFolder, name)), "</D:href><D:propstat><D:prop>",
                  properties, "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n");
  };
  std::string body = concat("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">\n",
                            response("", "<D:resourcetype><D:collection/></D:resourcetype>"));
  for (int index = 0; index < kMemberCount; ++index) {
    if (index == kMemberCount / 2) body += longPart;
    append(body, response(concat("member-", index), "<D:resourcetype/><D:getcontentlength>7</D:getcontentlength>"));
  }
  return body + "</D:multistatus>\n";
}

/// Answers every request on loopback with the same 207, whose body goes in pieces of `kPieceSize` bytes, `kPause`
/// apart, each in a packet of its own. It serves one connection at a time and closes each after its reply.
class PacedServer {
 public:
  explicit PacedServer(std::string body)
      : _reply(concat("HTTP/1.1 207 Multi-Status\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: ",
                      body.size(), "\r\nConnection: close\r\n\r\n", body)),
        _listener(_port.listen(test::kLoopback)),
        _thread([this] { serve(); }) {}

  ~PacedServer() {
    _isStopping = true;
    _thread.join();
  }

  int port() const { return _port.number(); }

  /// The processor time that the server's thread has spent on the replies that it has finished.
  double busySeconds() const { return _busySeconds.load(); }

  int replies() const { return _replies.load(); }

  /// Waits until the server has finished more than `count` replies.
  void awaitReplies(int count) const { _replies.wait(count); }

 private:
  void serve() {
    while (!_isStopping) {
      pollfd listening{.fd = _listener.descriptor(), .events = POLLIN};
      if (poll(&listening, 1, 20) <= 0) continue;
      const int accepted = accept4(_listener.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted < 0) continue;
      const FileHandle connection(accepted);
      const int on = 1;
      setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      if (!readRequest(accepted)) continue;
      sendReply(accepted);
      _busySeconds = processorSeconds(CLOCK_THREAD_CPUTIME_ID);
      ++_replies;
      _replies.notify_all();
    }
  }

  /// Reads the head and the body that it announces. False when the client has gone.
  static bool readRequest(int connection) {
    std::string bytes;
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    char buffer[4096];
    while (headEnd == std::string::npos || bytes.size() < wanted) {
      const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
      if (count <= 0) return false;
      bytes.append(buffer, static_cast<std::size_t>(count));
      if (headEnd != std::string::npos || (headEnd = bytes.find("\r\n\r\n")) == std::string::npos) continue;
      const std::string head = lowercase(bytes.substr(0, headEnd));
      const std::size_t length = head.find("content-length:");
      wanted = headEnd + 4 + (length == std::string::npos ? 0 : std::stoul(head.substr(length + 15)));
    }
    return true;
  }

  void sendReply(int connection) const {
    const std::string_view reply = _reply;
    const std::size_t headSize = reply.find("\r\n\r\n") + 4;
    std::size_t start = 0;
    for (std::size_t end = headSize; start < reply.size() && !_isStopping; end = start + kPieceSize) {
      const std::string_view piece = reply.substr(start, end - start);
      if (send(connection, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) return;
      start += piece.size();
      std::this_thread::sleep_for(kPause);
    }
  }

  const std::string _reply;
  const test::ReservedPort _port;
  const FileHandle _listener;
  std::atomic<bool> _isStopping = false;
  std::atomic<double> _busySeconds = 0;
  std::atomic<int> _replies = 0;
  std::thread _thread;
};

/// The processor time that the listing costs this process, without the server's. Nothing else runs meanwhile.
Run listingFrom(const PacedServer& server) {
  return [&server, disk = openDisk(server.port())] {
    const int replies = server.replies();
    const double serverBefore = server.busySeconds();
    const double before = processorSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const Value members = resultOf(disk->listCollectionAtPath(kFolder));
    require(members.asArray().size() == kMemberCount, "The paced listing is wrong");
    server.awaitReplies(replies);  // So that the server's time for this reply is in.
    const double spent = processorSeconds(CLOCK_PROCESS_CPUTIME_ID) - before;
    return spent - (server.busySeconds() - serverBefore);
  };
}

}  // namespace

void pacedListing(const Site&) {
  const std::string words = test::repeated("paced words ", kLongPartSize / 12);
  const PacedServer commented(listingAround(concat("<!--", words, "-->\n")));
  const PacedServer texted(listingAround(concat(words, "\n")));
  compare({.work = "Listing, 1 MiB comment in 64-byte pieces, CPU",
           .measured = listingFrom(commented),
           .yardstickName = "1 MiB of text",
           .yardstick = listingFrom(texted),
           .highestRatio = 1,
           .rounds = 3});
}

}  // namespace orvane::bench
