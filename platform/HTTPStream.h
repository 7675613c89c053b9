#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <OrvaneKit/platform/HTTPMessage.h>

#include "platform/HTTPBodySource.h"
#include "platform/HTTPStreamError.h"
#include "platform/ProxySettings.h"

namespace orvane {

/// One request and its response, over a connection that is kept for later streams. Redirects and challenges are
/// responses like any other. Once opened, a stream belongs to the thread that opened it.
///
/// Only "Host" (unless the request has it) and "Content-Length" are added to the request's headers. The length is
/// always that of the body; a PUT or POST without one announces 0.
///
/// A response whose "Content-Length" would frame its body but is no length, or is two different ones, is dropped: the
/// stream fails as when a body is cut short.
class HTTPStream {
 public:
  enum class Event {
    opened,          ///< Always the first.
    bodySent,        ///< `bytesSent` has changed.
    bytesAvailable,  ///< Comes again for as long as `read` has something.
    error,           ///< The last, after all the bytes that did arrive have been read.
    end,             ///< The last, after the whole body has been read. There is a `response`.
  };

  /// Gets one event for each pass of the run loop. It may close or destroy the stream, open others and run the loop;
  /// the stream's next event waits until it has returned.
  using Client = std::function<void(Event)>;

  /// `body`, when given, is sent in place of the request's own.
  explicit HTTPStream(HTTPRequestMessage request, std::optional<HTTPBodySource> body = std::nullopt);

  /// Closes the stream.
  ~HTTPStream();

  HTTPStream(const HTTPStream&) = delete;
  HTTPStream& operator=(const HTTPStream&) = delete;

  const HTTPRequestMessage& request() const;

  /// Before `open`. The request's "Proxy-Authorization" goes to this proxy and to nobody else. A 407 that refuses a
  /// tunnel is a response without a body; any other refusal of one is ECONNREFUSED.
  void setProxy(std::optional<HTTPProxy> proxy);

  /// Before `open`. A request that meets its kept connection dead before any reply is sent once more, on a fresh one.
  /// A caller that makes attempts of its own turns that off: the stream then fails with ECONNRESET, as when a
  /// connection breaks, and the request has gone out once.
  void setResendsOnDeadConnection(bool resends);

  /// Starts the exchange, which goes on while the current thread's run loop runs in `mode`. False, and nothing is sent,
  /// when the request is not well-formed or the stream has been opened before; every other failure is an event.
  bool open(std::string_view mode, Client client);

  /// No event follows. Never waits. The response, the error and the count of sent bytes stay readable.
  void close();

  /// The final response, from when its head has arrived; null before.
  const HTTPResponseMessage* response() const;

  /// Takes the next piece of the response's body, of at most `limit` bytes, without copying it. The transfer pauses
  /// while too much lies unread.
  Data read(std::size_t limit = SIZE_MAX);

  /// How much of the request's body has gone out. It starts again when a dead connection makes a resend necessary.
  std::uint64_t bytesSent() const;

  /// What the `error` event is about.
  HTTPStreamError error() const;

 private:
  class State;
  const std::shared_ptr<State> _state;
};

}  // namespace orvane
