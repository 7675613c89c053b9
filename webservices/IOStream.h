#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/RunLoop.h>
#include <OrvaneKit/platform/URL.h>

#include "platform/HTTPStreamError.h"
#include "platform/StreamSocket.h"

namespace orvane {

/// Transfers of a fixed size over one socket, in the default mode of the run loop whose thread opens it. One read and
/// one write may be pending at a time. The notification source is signalled when the stream has opened, when a transfer
/// is complete, and when the stream fails or ends.
class QV_IOStream {
 public:
  /// To the URL's host and port, or over a socket that is connected.
  explicit QV_IOStream(URL url) : _url(std::move(url)) {}
  explicit QV_IOStream(FileHandle socket) : _url(*URL::parse("io://localhost")), _givenSocket(std::move(socket)) {}
  ~QV_IOStream();

  QV_IOStream(const QV_IOStream&) = delete;
  QV_IOStream& operator=(const QV_IOStream&) = delete;

  void setNewSource(std::shared_ptr<RunLoopSource> notification) { _notification = std::move(notification); }

  /// Looking a host name up may block. A second call does nothing.
  void open();

  /// Each moves what it can at once. `buffer` must stay valid until it is full or the stream has failed. Throws
  /// `InvalidArgumentException` while a transfer in the same direction is pending.
  void writeBufferAsync(Data bytes);
  void readBufferAsync(std::span<char> buffer);

  bool isOpen() const { return _isOpen; }
  bool isWritePending() const { return !_unwritten.empty(); }
  bool isReadPending() const { return !_unfilled.empty(); }

  /// Also true when the peer ended the stream during a read; the error's code is then 0.
  bool isErrorPending() const { return _error.has_value(); }
  HTTPStreamError lastError() const { return _error.value_or(HTTPStreamError()); }

  std::string description() const;

 private:
  template <typename Step>
  void attempt(const Step& step);
  void connect();
  void proceed();
  void transfer();
  void fail(HTTPStreamError error);
  void notify();

  const URL _url;
  FileHandle _givenSocket;
  std::optional<StreamSocket> _socket;
  std::shared_ptr<RunLoopSource> _events;
  std::shared_ptr<RunLoopSource> _notification;
  std::optional<HTTPStreamError> _error;
  bool _isOpen = false;

  Data _outgoing;
  std::string_view _unwritten;  // Of _outgoing.
  std::span<char> _unfilled;
};

}  // namespace orvane
