#include "webservices/WSDLFetching.h"

#include <system_error>
#include <utility>

#include <OrvaneKit/platform/RunLoop.h>

#include "platform/Files.h"
#include "platform/HTTPAuthentication.h"
#include "platform/HTTPStatus.h"
#include "platform/HTTPStream.h"
#include "platform/Text.h"
#include "webservices/HTTPMessages.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

// A mode of its own, so that none of the application's sources runs in the middle of a reading.
constexpr char kFetchMode[] = "WSDLFetchMode";

std::optional<WSDLDocument> fetchFile(const URL& url) {
  if (!url.host().empty() && !equalsIgnoringCase(url.host(), "localhost")) return std::nullopt;

  // Devices, pipes and the kernel's files that claim to be empty may never end.
  const FileStatus status = fileStatus(url.path()).value_or(FileStatus());
  if (!status.isRegular || status.size == 0 || status.size > kLargestDocument) return std::nullopt;
  try {
    if (auto bytes = readFile(url.path())) return WSDLDocument{std::move(*bytes), url};
  } catch (const std::system_error&) {
    // An unreadable file is as good as a missing one.
  }
  return std::nullopt;
}

/// The response's body; none unless all of it has come by the deadline.
std::optional<std::string> receive(HTTPStream& stream, Clock::time_point deadline) {
  std::string body;
  bool hasEnded = false;
  bool hasFailed = false;
  const bool isOpen = stream.open(kFetchMode, [&](HTTPStream::Event event) {
    if (event == HTTPStream::Event::bytesAvailable) body += stream.read().view();
    hasEnded = event == HTTPStream::Event::end;
    hasFailed = event == HTTPStream::Event::error || body.size() > kLargestDocument;
  });
  while (isOpen && !hasEnded && !hasFailed && Clock::now() < deadline) {
    RunLoop::current().runInMode(kFetchMode, deadline - Clock::now());
  }
  stream.close();
  return hasEnded ? std::optional(std::move(body)) : std::nullopt;
}

std::optional<WSDLDocument> fetchOverHTTP(const URL& url, Clock::time_point deadline, int redirectsLeft) {
  HTTPRequestMessage request{.method = "GET", .url = url};
  const std::optional<HTTPProxy> proxy = proxyForURL(url);
  if (proxy && proxy->user) {
    request.headers.set("Proxy-Authorization", basicAuthorization(*proxy->user, proxy->password.value_or("")));
  }
  HTTPStream stream(request);
  stream.setProxy(proxy);
  std::optional<std::string> body = receive(stream, deadline);
  if (!body) return std::nullopt;
  if (isSuccessStatus(stream.response()->statusCode)) return WSDLDocument{std::move(*body), url};

  const auto next = redirectedRequest(std::move(request), *stream.response());
  return next && redirectsLeft > 0 ? fetchOverHTTP(next->url, deadline, redirectsLeft - 1) : std::nullopt;
}

}  // namespace

WSDLFetcher makeWSDLFetcher(std::chrono::milliseconds timeout) {
  return [deadline = Clock::now() + timeout](const URL& url) {
    return url.scheme() == "file" ? fetchFile(url) : fetchOverHTTP(url, deadline, kMostRedirectsFollowed);
  };
}

}  // namespace orvane
