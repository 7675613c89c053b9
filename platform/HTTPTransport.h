#pragma once

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OrvaneKit/platform/FileHandle.h>
#include <OrvaneKit/platform/RunLoop.h>

namespace orvane {

/// A libcurl multi handle, with the connections that it keeps alive, whose sockets are sources of a run loop.
///
/// Running threads cannot share connections, so a thread borrows a transport from a process-wide pool for as long as
/// it has transfers, and leaves the connections to whichever thread comes next.
class HTTPTransport {
 public:
  /// Told the outcome of a transfer. It must not call the transport.
  using Completion = std::function<void(CURLcode)>;

  /// The transport that the calling thread holds, or else one from the pool, to which it returns with its last
  /// holder. Throws `std::system_error` when the process is out of descriptors.
  static std::shared_ptr<HTTPTransport> borrow();

  ~HTTPTransport();

  /// An easy handle with default options. It must come back through `recycle`.
  CURL* takeHandle();

  /// Starts the handle's transfer, which then goes on while the run loop runs in `mode`, or in the mode of any other
  /// transfer. Throws `std::system_error`.
  void start(CURL* handle, std::string_view mode, Completion completion);

  /// Goes on with a transfer that its write callback has paused.
  void resume(CURL* handle);

  /// Takes a handle back. When its transfer is under way, that ends, and its connection with it.
  void recycle(CURL* handle);

 private:
  struct Pool;

  struct Transfer {
    std::string mode;
    Completion completion;
    bool hasSucceeded = false;
  };

  HTTPTransport();

  static int watchSocket(CURL*, curl_socket_t socket, int what, void* transport, void*);
  static int closeSocket(void* transport, curl_socket_t socket);

  void watch(int descriptor, RunLoopSource::Readiness awaited, std::function<void()> perform);
  void unwatch(int descriptor);
  void serve(curl_socket_t socket, int events);
  void complete(CURL* handle, CURLcode result);
  void updateTimer();
  void leaveMode(const std::string& mode);

  const FileHandle _timer;
  CURLM* _multi = nullptr;
  std::shared_ptr<RunLoop> _loop;  // The borrower's.
  std::map<CURL*, Transfer> _transfers;
  std::vector<CURL*> _spareHandles;

  // By descriptor, each in the modes of all transfers. Gathered behind one descriptor, they would cost every request
  // more system calls, and the kernel would no longer wake the thread on the processor where the reply has arrived.
  std::map<int, std::shared_ptr<RunLoopSource>> _sources;
};

}  // namespace orvane
