// Those whom a WebDAV session asks and tells. None of them is called with a lock of the session held.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/URL.h>

namespace orvane {

class OrvaneKitDAVRequest;
class OrvaneKitDAVSession;

/// Supplies credentials for a server, on the thread that runs the refused request.
class ORVANE_EXPORT DAVSessionDelegate {
 public:
  virtual ~DAVSessionDelegate() = default;

  /// `attempt` counts the request's refusals from 0. After a redirect, `url` may lie on any host. False, or an empty
  /// user name or password, ends the request with `kDAVErrorAuthentication`; so does a refusal that offers neither
  /// Basic nor Digest, without asking.
  virtual bool sessionAuthenticateForURL(OrvaneKitDAVSession& session, const URL& url,
                                         const std::optional<std::string>& realm, int attempt, std::string& username,
                                         std::string& password) = 0;
};

/// Supplies credentials for a proxy, on the thread that runs the refused request.
class ORVANE_EXPORT DAVProxiesDelegate {
 public:
  virtual ~DAVProxiesDelegate() = default;

  /// `host` and `port` are those of the proxy for `scheme`, "http" or "https". False ends the request with
  /// `kDAVErrorProxyAuthentication`; true without both values ends it with `kDAVErrorGeneral`.
  virtual bool sessionProxyAuthenticateForScheme(OrvaneKitDAVSession& session, std::string_view scheme,
                                                 const std::string& host, int port, int attempt,
                                                 std::optional<std::string>& username,
                                                 std::optional<std::string>& password) = 0;
};

/// Is told of a session's requests, from the constructor and the destructor of `OrvaneKitDAVRequest`: it sees nothing
/// of their subclasses, and cannot share their ownership.
class ORVANE_EXPORT OrvaneKitDAVAdapter {
 public:
  virtual ~OrvaneKitDAVAdapter() = default;

  virtual void sessionCreatedRequest(OrvaneKitDAVSession& /*session*/, OrvaneKitDAVRequest& /*request*/) {}
  virtual void sessionWillDestroyRequest(OrvaneKitDAVSession& /*session*/, OrvaneKitDAVRequest& /*request*/) {}
};

}  // namespace orvane
