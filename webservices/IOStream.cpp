#include "webservices/IOStream.h"

#include <system_error>

#include <OrvaneKit/platform/Exception.h>

#include "platform/Origins.h"
#include "platform/Text.h"

namespace orvane {

QV_IOStream::~QV_IOStream() {
  if (_events) _events->removeFromRunLoops();
}

/// Turns what the socket throws into the stream's error.
template <typename Step>
void QV_IOStream::attempt(const Step& step) try {
  if (!_error) step();
} catch (const std::system_error& error) {
  fail({HTTPStreamError::Domain::posix, error.code().value()});
} catch (const HostLookupFailure& failure) {
  fail({HTTPStreamError::Domain::hostLookup, failure.code});
}

void QV_IOStream::open() {
  if (!_socket) attempt([this] { connect(); });
}

void QV_IOStream::connect() {
  if (_givenSocket.isOpen()) {
    _socket.emplace(std::move(_givenSocket));
  } else {
    _socket.emplace(std::string(_url.host()), _url.port().value_or(kHTTPPort));
  }
  _events = std::make_shared<RunLoopSource>([this] { proceed(); }, _socket->readiness());
  RunLoop::current().add(_events, kRunLoopDefaultMode);
}

void QV_IOStream::writeBufferAsync(Data bytes) {
  if (isWritePending()) throw InvalidArgumentException("A write is still pending");
  _outgoing = std::move(bytes);
  _unwritten = _outgoing.view();
  isWritePending() && !_error ? proceed() : notify();
}

void QV_IOStream::readBufferAsync(std::span<char> buffer) {
  if (isReadPending()) throw InvalidArgumentException("A read is still pending");
  _unfilled = buffer;
  isReadPending() && !_error ? proceed() : notify();
}

void QV_IOStream::proceed() {
  attempt([this] {
    if (!_isOpen && _socket && _socket->finishConnecting()) {
      _isOpen = true;
      notify();
    }
    if (_isOpen) transfer();
  });
}

void QV_IOStream::transfer() {
  if (isWritePending()) {
    _unwritten.remove_prefix(_socket->write(_unwritten));
    if (!isWritePending()) notify();
  }
  if (isReadPending()) {
    const std::optional<std::size_t> count = _socket->read(_unfilled);
    if (!count) return fail({});
    _unfilled = _unfilled.subspan(*count);
    if (!isReadPending()) notify();
  }
  _socket->watch(isReadPending(), isWritePending());
}

void QV_IOStream::fail(HTTPStreamError error) {
  _error = error;
  if (_events) _events->removeFromRunLoops();
  notify();
}

void QV_IOStream::notify() {
  if (_notification) _notification->signal();
}

std::string QV_IOStream::description() const {
  if (!_socket) return "Disconnected QV_IOStream";
  return concat("QV_IOStream on ", _url.text(), _error ? " - error pending" : "");
}

}  // namespace orvane
