#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/HTTPStream.h"
#include "webservices/Namespaces.h"
#include "webservices/WSRunLoopSource.h"

namespace orvane {

/// Carries out an invocation's call over HTTP, in the loop and the mode that first perform it. The stream and the timer
/// only change the state and signal, so no callback comes while the source is not scheduled.
class QV_HTTPQV_ClosureSource final : public QV_ClosureSource {
 public:
  QV_HTTPQV_ClosureSource(QV_WebServiceMethodInvocation& invocation, std::optional<URL> endpoint)
      : QV_ClosureSource(invocation), _endpoint(std::move(endpoint)) {}
  ~QV_HTTPQV_ClosureSource() override { disconnect(); }

  void perform() override;
  bool hasStarted() const override { return _state != State::uninit || hasFinished(); }

 private:
  enum class State { uninit, waitForOpen, readIntoBuffer, streamEndEncountered, timedOut };

  void finish() override;
  void advance();
  void enter(State state);
  std::string_view stateName() const;

  /// These two answer why they failed.
  ErrorText initConnection();
  ErrorText openStream(HTTPRequestMessage request);
  void startTimer();
  void disconnect();

  void readStreamCallback(HTTPStream::Event event);
  void timedOut();

  bool followRedirect();
  void processBuffer();
  void readResponse(const HTTPResponseMessage& response, Encoding encoding);

  State _state = State::uninit;
  const std::optional<URL> _endpoint;
  std::string _mode;
  std::optional<HTTPProxy> _proxy;
  std::unique_ptr<HTTPStream> _stream;
  std::optional<HTTPStreamError> _streamError;
  std::string _buffer;
  std::shared_ptr<RunLoopTimer> _timer;
  int _redirects = 0;
};

}  // namespace orvane
