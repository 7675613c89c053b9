#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/DAVRequest/DAVAuthStore.h>
#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/DAVRequest/DAVSessionDelegates.h>
#include <OrvaneKit/async/OrvaneKitTQAddress.h>
#include <OrvaneKit/async/OrvaneKitTQOperation.h>

namespace orvane {

class HTTPStream;

/// What every request carries as "X-Source-Id"; empty when the system has no source identifier.
ORVANE_EXPORT const std::string& OrvaneKit_sourceId();

/// One WebDAV endpoint, and all that the requests to it share: credentials, headers, the time-out, and the limit on
/// how many of them run at once. It follows their redirects, answers their challenges and chooses their proxy.
///
/// Any thread may call a session at any time. A setting takes effect with a request's next attempt.
class ORVANE_EXPORT OrvaneKitDAVSession : public TQGroup {
 public:
  /// Both throw `InvalidArgumentException` without a scheme, a host and a port other than 0. A URL without a port has
  /// its scheme's classic one.
  OrvaneKitDAVSession(std::string scheme, std::string host, int port);
  explicit OrvaneKitDAVSession(const URL& url);

  /// The same, but a null pointer in place of the exception.
  static std::shared_ptr<OrvaneKitDAVSession> sessionWithScheme(std::string scheme, std::string host, int port);
  static std::shared_ptr<OrvaneKitDAVSession> sessionWithURL(const URL& url);

  const std::string& scheme() const { return _scheme; }
  const std::string& host() const { return _host; }
  int port() const { return _port; }

  /// The URL of the escaped `uri` at this endpoint; none when the pieces make no URL.
  std::optional<URL> URLToURI(std::string_view uri = {}) const;
  std::string description() const;

  // Credentials. They answer the first 401 of a request unless there is a delegate. They go only to this endpoint,
  // and to its host over https when a redirect leads there from http.

  void setUsername(std::optional<std::string> username, std::optional<std::string> password);
  std::optional<std::string> username() const { return _credentials.get().username; }
  std::optional<std::string> password() const { return _credentials.get().password; }
  void setDelegate(std::weak_ptr<DAVSessionDelegate> delegate) { _delegate.set(std::move(delegate)); }

  /// Whether every message carries the credentials in the Basic scheme, unasked.
  bool _useBasicAuth() const { return _sendsBasicAuth; }
  void _setUseBasicAuth(bool useBasicAuth) { _sendsBasicAuth = useBasicAuth; }

  /// Whether an answered challenge is remembered.
  bool hasCredentials() const;
  void clearAuthChallenge();

  /// Without a store, and once it is gone, the session uses its own.
  void setAuthStore(std::weak_ptr<DAVAuthStore> store);

  // Headers.

  std::string userAgent() const { return _userAgent.get(); }
  void setUserAgent(std::string userAgent) { _userAgent.set(std::move(userAgent)); }

  std::optional<std::string> _clientID() const { return _clientIdentifier.get(); }
  void _setClientID(std::optional<std::string> identifier) { _clientIdentifier.set(std::move(identifier)); }

  std::optional<std::string> _trustHeaderValue() const { return _trustGroup.get(); }
  void _setTrustHeaderValue(std::optional<std::string> value) { _trustGroup.set(std::move(value)); }

  /// The content type of uploads that have none of their own.
  std::optional<std::string> _contentType() const { return _defaultContentType.get(); }
  void _setContentType(std::optional<std::string> type) { _defaultContentType.set(std::move(type)); }

  // Other settings.

  /// The seconds for which a request waits on a silent server; 0 is for ever. At first the setting `kQVTimeout`.
  std::uint32_t readTimeOut() const { return _readTimeOut; }
  void setReadTimeOut(std::uint32_t seconds) { _readTimeOut = seconds; }

  bool isBypassProxies() const { return _bypassProxies; }
  void setBypassProxies(bool bypass) { _bypassProxies = bypass; }

  /// Whether a GET or HEAD follows a 301, 302 or 307. One that is not followed gives `kDAVErrorRedirectRefused`.
  bool isBuiltinRedirect() const { return _builtinRedirect; }
  void setBuiltinRedirect(bool follow) { _builtinRedirect = follow; }

  /// Values that the requests of the session share, by key. None for a missing key; setting none removes it.
  Value infoForKey(std::string_view key) const;
  void setInfo(Value info, std::string key);

  /// The owner of the locks that name none of their own.
  std::optional<std::string> lockOwner() const;
  void setLockOwner(std::optional<std::string> owner) { setInfo(std::move(owner), OrvaneKit_DAVLockOwnerInfo); }

  /// Tells `adapter` of every request that is made or destroyed from now on. Adding it twice, or null, does nothing.
  void addAdapter(std::shared_ptr<OrvaneKitDAVAdapter> adapter);

  // Settings of all sessions.

  /// A request follows a redirect unless it has met more than `count` before; by default 3.
  static void setMaxRedirection(int count);

  /// How many queued requests of one session run at once; by default 5.
  static void setMaxWorkerThreadsPerSession(int count);

  /// Without one, credentials in the proxy's own URL answer the first 407 of a request.
  static void setProxiesDelegate(std::weak_ptr<DAVProxiesDelegate> delegate);

  // The session as the group of its requests.

  int workerThreadsCount() const;
  bool operationShouldBeLaunchedNow(OrvaneKitTQOperation& operation) override;
  void operationHasEnded(OrvaneKitTQOperation& operation) override;
  bool isFull() const override;

  /// How many bytes a request reads at a time. It grows while reads fill it, and shrinks while they do not.
  int bufferSize() const { return _bufferSize; }
  void correctBufferSizeWithSize(int size);

 private:
  friend class OrvaneKitDAVRequest;

  using Failure = std::optional<OrvaneKitTQError>;

  struct Credentials {
    std::optional<std::string> username;
    std::optional<std::string> password;
  };

  static constexpr int kSmallestBuffer = 1024;

  void notifyAdaptersRequestCreated(OrvaneKitDAVRequest& request);
  void notifyAdaptersRequestDestroyed(OrvaneKitDAVRequest& request);

  /// Builds the unopened stream, which holds the message, of the request's next attempt; or answers why there is none.
  Failure getNewRequestMessage(std::unique_ptr<HTTPStream>& stream, OrvaneKitDAVRequest& request);
  Failure followRedirect(URL& url, OrvaneKitDAVRequest& request) const;
  Failure answerChallenge(HTTPRequestMessage& message, OrvaneKitDAVRequest& request);
  std::optional<Credentials> credentialsFor(const URL& url, const HTTPResponseMessage& refusal, int attempt);
  bool addRememberedAnswer(HTTPRequestMessage& message);
  void addSessionHeaders(HTTPRequestMessage& message, OrvaneKitDAVRequest& request) const;

  /// Whether secrets that are meant for this endpoint may go to `url`.
  bool trusts(const URL& url) const;
  std::shared_ptr<DAVAuthStore> authStore() const;

  const std::string _scheme;
  const std::string _host;
  const std::optional<OrvaneKitTQAddress> _address;
  const int _port;

  Guarded<Credentials> _credentials;
  Guarded<std::weak_ptr<DAVSessionDelegate>> _delegate;
  Guarded<std::string> _userAgent;
  Guarded<std::optional<std::string>> _clientIdentifier;
  Guarded<std::optional<std::string>> _trustGroup;
  Guarded<std::optional<std::string>> _defaultContentType;
  Guarded<Dictionary> _privateInfos;
  Guarded<std::vector<std::shared_ptr<OrvaneKitDAVAdapter>>> _adapters;
  Guarded<std::weak_ptr<DAVAuthStore>> _authStore;
  const std::shared_ptr<DAVAuthStore> _simpleAuthStore;
  std::atomic<std::uint32_t> _readTimeOut;
  std::atomic<bool> _bypassProxies = false;
  std::atomic<bool> _builtinRedirect = true;
  std::atomic<bool> _sendsBasicAuth = false;

  mutable std::mutex _sessionLock;                 // Also held around every call of the store.
  int _numWorkerThread = 0;                        // Guarded by _sessionLock.
  std::atomic<int> _bufferSize = kSmallestBuffer;  // Written under _sessionLock.
};

}  // namespace orvane
