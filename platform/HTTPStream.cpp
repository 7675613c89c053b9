/*
 * Transfer progress becomes client events by way of a run loop source: the transfer's notes merely
 * signal it, and a later pass of the loop works out one event from the state it then finds.
 * Nothing is queued, so several changes between two passes can merge into one event. The public
 * methods forward to a shared state, which the source reaches through a weak pointer and holds
 * during a delivery. The proxy and resend settings are read at opening, so they must be set before
 * it.
 */
#include "platform/HTTPStream.h"

#include <utility>

#include <OrvaneKit/platform/RunLoop.h>

#include "platform/HTTPTransfer.h"
#include "platform/ScopeExit.h"

namespace orvane {

/// Turns what the transfer has noted into events. It outlives a stream that is destroyed during one.
class HTTPStream::State : public std::enable_shared_from_this<State> {
 public:
  State(HTTPRequestMessage message, std::optional<HTTPBodySource> body)
      : request(std::move(message)),
        transfer(body ? std::move(*body) : HTTPBodySource::withData(request.body), [this] { signal(); }) {}

  const HTTPRequestMessage request;
  std::optional<HTTPProxy> proxy;
  bool resendsOnDeadConnection = true;
  HTTPTransfer transfer;

  bool open(std::string_view mode, Client client) {
    if (_phase != Phase::unused || !request.isWellFormed()) return false;
    _phase = Phase::opening;
    _client = std::move(client);
    _source = std::make_shared<RunLoopSource>([weak = weak_from_this()] {
      if (const auto state = weak.lock()) state->deliverEvent();
    });
    // Makes `opened` due on the first pass, whatever the transfer does; a start that fails at once
    // shows up only after it.
    signal();
    RunLoop::current().add(_source, mode);
    transfer.start(request, proxy, resendsOnDeadConnection, mode);
    return true;
  }

  void close() {
    // Let go of last, because the client may be what keeps the stream alive.
    const Client client = std::exchange(_client, nullptr);
    // Set before the transfer stops, so that a delivery under way finds no further event and does
    // not put the client back.
    _phase = Phase::closed;
    if (_source) std::exchange(_source, nullptr)->removeFromRunLoops();
    transfer.stop();
  }

 private:
  enum class Phase { unused, opening, open, closed };

  void signal() {
    if (_source) _source->signal();
  }

  std::optional<Event> nextEvent() const {
    if (_phase == Phase::closed) return std::nullopt;
    if (_phase == Phase::opening) return Event::opened;
    // Unequal rather than greater, because a resend can take the count back down.
    if (transfer.bytesSent() != _reportedBytesSent) return Event::bodySent;
    // Asked before the end: a transfer that finished with 10 bytes unread gives this event until
    // they are read, and then `end`.
    if (transfer.hasBytes()) return Event::bytesAvailable;
    if (transfer.hasFinished()) return transfer.error() ? Event::error : Event::end;
    return std::nullopt;
  }

  void deliverEvent() {
    const std::optional<Event> event = nextEvent();
    if (!event || !_client) return;

    // The client is away during its call, so that a nested run finds nobody to deliver to.
    Client client = std::exchange(_client, nullptr);
    const ScopeExit afterwards([&] {
      if (_phase != Phase::closed) _client = std::move(client);
      if (nextEvent()) signal();
    });
    if (event == Event::opened) _phase = Phase::open;
    if (event == Event::bodySent) _reportedBytesSent = transfer.bytesSent();
    // The transfer lets go of its transport before the last call, so a stream that the client
    // opens there can already borrow it.
    if (event == Event::error || event == Event::end) close();
    client(*event);
  }

  Phase _phase = Phase::unused;
  Client _client;
  std::shared_ptr<RunLoopSource> _source;
  std::uint64_t _reportedBytesSent = 0;
};

HTTPStream::HTTPStream(HTTPRequestMessage request, std::optional<HTTPBodySource> body)
    : _state(std::make_shared<State>(std::move(request), std::move(body))) {}

HTTPStream::~HTTPStream() { close(); }

const HTTPRequestMessage& HTTPStream::request() const { return _state->request; }

void HTTPStream::setProxy(std::optional<HTTPProxy> proxy) { _state->proxy = std::move(proxy); }

void HTTPStream::setResendsOnDeadConnection(bool resends) { _state->resendsOnDeadConnection = resends; }

bool HTTPStream::open(std::string_view mode, Client client) { return _state->open(mode, std::move(client)); }

void HTTPStream::close() { _state->close(); }

const HTTPResponseMessage* HTTPStream::response() const {
  const auto& response = _state->transfer.response();
  return response ? &*response : nullptr;
}

Data HTTPStream::read(std::size_t limit) { return _state->transfer.read(limit); }

std::uint64_t HTTPStream::bytesSent() const { return _state->transfer.bytesSent(); }

// Without a noted error this gives the domain `other` with code 0.
HTTPStreamError HTTPStream::error() const { return _state->transfer.error().value_or(HTTPStreamError()); }

}  // namespace orvane
