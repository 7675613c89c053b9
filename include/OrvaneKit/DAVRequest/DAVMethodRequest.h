#pragma once

#include <algorithm>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/Support/StringAdditions.h>

namespace orvane {

/// The resource that a request is for: a path, which is quoted, or an `EscapedURI`, which is not.
struct DAVResource {
  template <std::convertible_to<std::string_view> Path>
  DAVResource(const Path& path) : uri{OrvaneKitstringByURLQuoting(path)} {}
  DAVResource(EscapedURI escaped) : uri(std::move(escaped)) {}

  EscapedURI uri;
};

/// The base of the classes that package one method each. They judge the reply's status: each names the statuses that
/// are a success and its errors of `OrvaneKitDAVErrorDomain`; any other status is `kDAVErrorUnexpectedStatus`.
///
///     auto get = OrvaneKitDAVGet::getRequestWithSession(session, "/Documents/notes.txt");
///     get->dispatch();
///     if (!get->error()) show(get->data());
///
/// Without a session, the constructors throw `InvalidArgumentException` and the factories answer a null pointer. A
/// request to a URL goes to it as it is written, in a session of its own, if the URL makes one.
class ORVANE_EXPORT DAVMethodRequest : public OrvaneKitDAVRequest {
 public:
  using Session = std::shared_ptr<OrvaneKitDAVSession>;

 protected:
  DAVMethodRequest(Session session, std::string method, DAVResource resource)
      : OrvaneKitDAVRequest(std::move(session), std::move(method), std::move(resource.uri)) {}

  template <typename Request, typename... Arguments>
  static std::shared_ptr<Request> withSession(Session session, DAVResource resource, Arguments&&... arguments) {
    if (!session) return nullptr;
    return std::make_shared<Request>(std::move(session), std::move(resource), std::forward<Arguments>(arguments)...);
  }

  template <typename Request, typename... Arguments>
  static std::shared_ptr<Request> withURL(const URL& url, Arguments&&... arguments) {
    return withSession<Request>(OrvaneKitDAVSession::sessionWithURL(url), EscapedURI{url.requestTarget()},
                                std::forward<Arguments>(arguments)...);
  }

  /// Sets the error for the reply's status, and answers whether it is a success.
  bool judgeStatus(std::initializer_list<int> successes, std::initializer_list<DAVStatusRule> failures) {
    return std::ranges::count(successes, httpStatusCode()) > 0 || mapStatus(failures, kDAVErrorUnexpectedStatus);
  }
};

}  // namespace orvane
