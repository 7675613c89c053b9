// Making a session, its settings, and its part as the group of its requests.
#include <algorithm>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/SourceID.h>
#include <OrvaneKit/Support/URLAdditions.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/Origins.h"
#include "platform/Text.h"
#include "src/DAVRequest/Challenges.h"
#include "src/DAVRequest/DAVProxies.h"
#include "src/Support/ValueText.h"

namespace orvane {
namespace {

constexpr char kDefaultUserAgent[] = "Zonpack2Zub/0.1";
constexpr int kBufferGrowsBelow = 50000;
constexpr int kBufferGrowthFactor = 4;

constinit std::atomic<int> maxWorkerThreadsPerSession = 5;

bool namesEndpoint(std::string_view scheme, std::string_view host, int port) {
  return !scheme.empty() && !host.empty() && port != 0;
}

}  // namespace

const std::string& OrvaneKit_sourceId() {
  static const auto* const identifier = new std::string(_encodedSourceId().value_or(""));
  return *identifier;
}

OrvaneKitDAVSession::OrvaneKitDAVSession(std::string scheme, std::string host, int port)
    : _scheme(std::move(scheme)),
      _host(std::move(host)),
      _address(OrvaneKitTQAddress::addressWithString(_host)),
      _port(port),
      _userAgent(kDefaultUserAgent),
      _simpleAuthStore(std::make_shared<OrvaneKit_DAVNaiveAuthStore>()),
      _readTimeOut(static_cast<std::uint32_t>(QVUtilities::_timeout())) {
  if (!namesEndpoint(_scheme, _host, _port)) {
    throw InvalidArgumentException("A WebDAV session needs a scheme, a host and a port");
  }
}

OrvaneKitDAVSession::OrvaneKitDAVSession(const URL& url)
    : OrvaneKitDAVSession(std::string(url.scheme()), std::string(url.host()), portOf(url)) {}

std::shared_ptr<OrvaneKitDAVSession> OrvaneKitDAVSession::sessionWithScheme(std::string scheme, std::string host,
                                                                            int port) {
  if (!namesEndpoint(scheme, host, port)) return nullptr;
  return std::make_shared<OrvaneKitDAVSession>(std::move(scheme), std::move(host), port);
}

std::shared_ptr<OrvaneKitDAVSession> OrvaneKitDAVSession::sessionWithURL(const URL& url) {
  return sessionWithScheme(std::string(url.scheme()), std::string(url.host()), portOf(url));
}

std::optional<URL> OrvaneKitDAVSession::URLToURI(std::string_view uri) const {
  return _address ? _address->URLToAddressWithScheme(_scheme, _port, uri)
                  : OrvaneKitURLWithScheme(_scheme, _host, _port, uri);
}

std::string OrvaneKitDAVSession::description() const {
  const std::optional<URL> url = URLToURI();
  return concat("<DAVSession ", pointerText(this), ' ', url ? url->text() : "(null)", '>');
}

bool OrvaneKitDAVSession::trusts(const URL& url) const {
  // A numeric host may be spelt differently in the session's URLs.
  const std::optional<URL> own = URLToURI();
  if (!own || !equalsIgnoringCase(url.host(), own->host())) return false;
  return url.scheme() == own->scheme() ? portOf(url) == _port : url.scheme() == "https";
}

void OrvaneKitDAVSession::setUsername(std::optional<std::string> username, std::optional<std::string> password) {
  _credentials.set({std::move(username), std::move(password)});
}

std::shared_ptr<DAVAuthStore> OrvaneKitDAVSession::authStore() const {
  const auto store = _authStore.get().lock();
  return store ? store : _simpleAuthStore;
}

void OrvaneKitDAVSession::setAuthStore(std::weak_ptr<DAVAuthStore> store) { _authStore.set(std::move(store)); }

bool OrvaneKitDAVSession::hasCredentials() const {
  const auto store = authStore();
  const std::lock_guard lock(_sessionLock);
  return store->hasCredentialsForSession(*this);
}

void OrvaneKitDAVSession::clearAuthChallenge() {
  const auto store = authStore();
  const std::lock_guard lock(_sessionLock);
  store->clearAuthChallengeForSession(*this);
}

Value OrvaneKitDAVSession::infoForKey(std::string_view key) const { return _privateInfos.get()[key]; }

void OrvaneKitDAVSession::setInfo(Value info, std::string key) {
  const Value replaced = infoForKey(key);  // Is destroyed outside the lock.
  _privateInfos.with([&](Dictionary& infos) { infos.set(std::move(key), std::move(info)); });
}

std::optional<std::string> OrvaneKitDAVSession::lockOwner() const {
  return textOf(infoForKey(OrvaneKit_DAVLockOwnerInfo));
}

void OrvaneKitDAVSession::addAdapter(std::shared_ptr<OrvaneKitDAVAdapter> adapter) {
  _adapters.with([&adapter](auto& adapters) {
    if (adapter && std::ranges::count(adapters, adapter) == 0) adapters.push_back(std::move(adapter));
  });
}

void OrvaneKitDAVSession::notifyAdaptersRequestCreated(OrvaneKitDAVRequest& request) {
  for (const auto& adapter : _adapters.get()) adapter->sessionCreatedRequest(*this, request);
}

void OrvaneKitDAVSession::notifyAdaptersRequestDestroyed(OrvaneKitDAVRequest& request) {
  for (const auto& adapter : _adapters.get()) adapter->sessionWillDestroyRequest(*this, request);
}

void OrvaneKitDAVSession::setMaxWorkerThreadsPerSession(int count) { maxWorkerThreadsPerSession = count; }

void OrvaneKitDAVSession::setProxiesDelegate(std::weak_ptr<DAVProxiesDelegate> delegate) {
  DAVProxies::shared().setDelegate(std::move(delegate));
}

int OrvaneKitDAVSession::workerThreadsCount() const {
  const std::lock_guard lock(_sessionLock);
  return _numWorkerThread;
}

bool OrvaneKitDAVSession::operationShouldBeLaunchedNow(OrvaneKitTQOperation&) {
  const std::lock_guard lock(_sessionLock);
  if (_numWorkerThread >= maxWorkerThreadsPerSession) return false;
  ++_numWorkerThread;
  return true;
}

void OrvaneKitDAVSession::operationHasEnded(OrvaneKitTQOperation&) {
  {
    const std::lock_guard lock(_sessionLock);
    --_numWorkerThread;
  }
  OrvaneKitTQOperation::unblockAllOperationsForGroup(this);
}

bool OrvaneKitDAVSession::isFull() const { return workerThreadsCount() >= maxWorkerThreadsPerSession; }

void OrvaneKitDAVSession::correctBufferSizeWithSize(int size) {
  const std::lock_guard lock(_sessionLock);
  const int current = _bufferSize;
  if (size == current && current < kBufferGrowsBelow) {
    _bufferSize = current * kBufferGrowthFactor;
  } else if (size < current / 2 && current > kSmallestBuffer) {
    _bufferSize = current / 2;
  }
}

}  // namespace orvane
