#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ByteQueue.h"
#include "platform/HTTPBodySource.h"
#include "platform/HTTPRequestOptions.h"
#include "platform/HTTPStreamError.h"
#include "platform/HTTPTransport.h"

namespace orvane {

/// The side of an `HTTPStream` that faces libcurl. Its callbacks only move bytes and take note of what happened.
class HTTPTransfer {
 public:
  /// `changed` is called, from within libcurl, whenever there is something new to see here.
  HTTPTransfer(HTTPBodySource body, std::function<void()> changed)
      : _body(std::move(body)), _changed(std::move(changed)) {}
  ~HTTPTransfer() { stop(); }

  HTTPTransfer(const HTTPTransfer&) = delete;
  HTTPTransfer& operator=(const HTTPTransfer&) = delete;

  /// A transfer that cannot start has finished with an error. Without `mayResend`, one whose kept connection turns out
  /// dead fails instead of sending the request again.
  void start(const HTTPRequestMessage& request, const std::optional<HTTPProxy>& proxy, bool mayResend,
             std::string_view mode);

  /// Gives the transport back.
  void stop();

  bool hasFinished() const { return _hasFinished; }
  const std::optional<HTTPStreamError>& error() const { return _error; }
  const std::optional<HTTPResponseMessage>& response() const { return _response; }
  std::uint64_t bytesSent() const { return _bytesSent; }
  bool hasBytes() const { return !_received.empty(); }
  Data read(std::size_t limit);

 private:
  template <std::size_t (HTTPTransfer::*handler)(std::span<char>), std::size_t failure>
  static std::size_t bytesCallback(char* bytes, std::size_t size, std::size_t count, void* transfer);

  void setUpSendings(bool mayResend);
  void setUpRequestBody(const HTTPRequestMessage& request);
  void setUpResponse();

  int beginSending();
  std::size_t supplyBody(std::span<char> buffer);
  std::size_t receiveHeaderLine(std::span<char> bytes);
  std::size_t receiveBody(std::span<char> bytes);
  void endHead();
  void noteBytesSent(std::uint64_t count);
  void noteException();
  std::optional<HTTPStreamError> conclude(CURLcode result);
  void finish();
  long info(CURLINFO item) const;

  const HTTPBodySource _body;
  const std::function<void()> _changed;

  std::shared_ptr<HTTPTransport> _transport;
  CURL* _handle = nullptr;
  std::optional<HTTPRequestOptions> _options;

  bool _mayResend = true;
  bool _hasBeenSent = false;
  std::string _shortBody;
  std::uint64_t _bodyPosition = 0;
  std::uint64_t _bytesSent = 0;

  bool _isAnswerToHead = false;
  std::string _head;                                  // The lines of the head that is arriving.
  std::optional<HTTPResponseMessage> _tunnelRefusal;  // A proxy's answer to CONNECT, unless it was a success.
  std::optional<HTTPResponseMessage> _response;
  ByteQueue _received;
  bool _isPaused = false;

  bool _hasFinished = false;
  std::optional<HTTPStreamError> _error;
};

}  // namespace orvane
