// A plain request that keeps all that happens to it, for the tests of the session and of the request itself.
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

#include "tests/harness/ScriptedServer.h"

namespace orvane::test {

/// Accepts every status.
struct ProbeReader : DAVResponseBodyReader {
  void requestReadResponseBody(OrvaneKitDAVRequest& request, const std::optional<Data>& chunk) override {
    if (chunk) bytes += chunk->view();
    if (!chunk) ++ends;
    if (onRead) onRead(request, chunk.has_value());
  }
  bool requestAcceptResponseWithHTTPStatusCode(OrvaneKitDAVRequest&, int status) override {
    statuses.push_back(status);
    return true;
  }
  void requestWillStartAfresh(OrvaneKitDAVRequest& request) override {
    bytes.clear();
    if (!canStartAfresh) request.setError(OrvaneKitTQError("reader", 1));
  }
  bool holdsWholeBody() const override { return bytes == "whole"; }
  std::optional<Data> collectedBytes() const override { return Data(bytes); }

  std::string bytes;
  std::vector<int> statuses;
  int ends = 0;
  bool canStartAfresh = true;
  std::function<void(OrvaneKitDAVRequest&, bool isChunk)> onRead;
};

struct ProbeListener : TQNotificationDelegate {
  void operationNotify(OrvaneKitTQOperation&, const Notification& notification) override {
    const Value& tag = notification.userInfo[OrvaneKitTQMarkTagKey];
    names.push_back(tag.isNone() ? notification.name : "mark " + tag.description());
    lastInfos.set(notification.name, notification.userInfo);
    if (notification.name == OrvaneKitTQOperationEndedNotification) ended.set_value();
  }

  std::vector<std::string> names;
  Dictionary lastInfos;
  std::promise<void> ended;
};

class ProbeRequest : public OrvaneKitDAVRequest {
 public:
  using OrvaneKitDAVRequest::mapStatus;

  template <typename... Arguments>
  explicit ProbeRequest(Arguments... arguments) : OrvaneKitDAVRequest(std::move(arguments)...) {
    addResponseBodyReader(reader);
    setNotificationDelegate(listener);
  }

  /// The status when all went well, else the error's domain and code: "200", "DAVErrorDomain 3".
  std::string outcome() const {
    const auto failure = error();
    return failure ? failure->domain() + ' ' + std::to_string(failure->code()) : std::to_string(httpStatusCode());
  }

  std::string run() {
    dispatch();
    return outcome();
  }

  /// For a request that runs elsewhere.
  std::string awaitOutcome() {
    return _end.wait_for(kPatience) == std::future_status::ready ? outcome() : "still running";
  }

  const std::shared_ptr<ProbeReader> reader = std::make_shared<ProbeReader>();
  const std::shared_ptr<ProbeListener> listener = std::make_shared<ProbeListener>();

 private:
  std::future<void> _end = listener->ended.get_future();
};

inline std::shared_ptr<OrvaneKitDAVSession> sessionFor(const std::string& url) {
  return OrvaneKitDAVSession::sessionWithURL(URL::parse(url).value());
}

inline std::shared_ptr<ProbeRequest> probe(std::shared_ptr<OrvaneKitDAVSession> session, std::string method = "GET",
                                           std::string path = "/", std::optional<Data> body = std::nullopt) {
  auto request = std::make_shared<ProbeRequest>(std::move(session), std::move(method), std::move(path));
  request->setRequestBodyWithData(std::move(body));
  return request;
}

inline Reply basicChallenge() { return Reply(401, "Who is it?", {{"WWW-Authenticate", "Basic realm=\"disk\""}}); }

class ScriptedEndpoint : public testing::Test {
 protected:
  ScriptedServer server;
  std::shared_ptr<OrvaneKitDAVSession> session = sessionFor(server.url());
};

}  // namespace orvane::test
