// The tokens of the locks that this process holds, so that every write can present the one that the server asks for.
#include <algorithm>
#include <cmath>

#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/Text.h"
#include "src/Session/SessionPaths.h"
#include "src/Support/ThreadSafeMutableDictionary.h"

namespace orvane {
namespace {

struct RememberedLock {
  std::string token;
  Date stored;
  double duration;

  bool operator==(const RememberedLock&) const = default;

  bool hasExpired() const {
    return std::abs(std::trunc(Date::now().secondsSince1970() - stored.secondsSince1970())) > duration;
  }
};

ThreadSafeMutableDictionary<RememberedLock>& _recentLockTokens() {
  static auto* const table = new ThreadSafeMutableDictionary<RememberedLock>;
  return *table;
}

/// Calls `action` with the key and the entry of each path under which `token` is kept. A lock may be taken and
/// refreshed through several of its paths, and all of them share its time-out and its end.
template <typename Action>
void forEachEntryHolding(std::string_view token, const Action& action) {
  for (const std::string& key : _recentLockTokens().keyEnumerator()) {
    if (const auto lock = _recentLockTokens().objectForKey(key); lock && lock->token == token) action(key, *lock);
  }
}

}  // namespace

std::string QVVelloxSession::_lockIdentifierForURI(std::string_view path) const {
  std::string quoted = OrvaneKitstringByURLQuoting(path);
  quoted.erase(std::unique(quoted.begin(), quoted.end(), [](char a, char b) { return a == '/' && b == '/'; }),
               quoted.end());
  const Credentials own = credentials();
  return concat(own->name(), ':', own->owner(), ':', quoted.size() > 1 ? _removeTrailingSlash(quoted) : quoted);
}

std::optional<std::string> QVVelloxSession::_lockTokenForURI(std::string_view path, bool orForParent) const {
  if (_recentLockTokens().count() == 0) return std::nullopt;
  for (std::string key = _lockIdentifierForURI(path); !key.empty(); key.resize(_getPathPrefix(key).size())) {
    if (auto lock = _recentLockTokens().objectForKey(key)) {
      if (!lock->hasExpired()) return std::move(lock->token);
      // A lock that was taken again since this entry was read keeps its new token. A lock above this one may outlast
      // it, and still admits the write.
      _recentLockTokens().removeObjectForKey(key, *lock);
    }
    if (!orForParent) break;
  }
  return std::nullopt;
}

void QVVelloxSession::_setLockToken(std::string token, std::string_view path, double duration) {
  if (token.empty()) return;
  const RememberedLock renewed{std::move(token), Date::now(), duration};
  forEachEntryHolding(renewed.token, [&](const std::string& key, const RememberedLock&) {
    _recentLockTokens().setObject(renewed, key);
  });
  _recentLockTokens().setObject(renewed, _lockIdentifierForURI(path));
}

void QVVelloxSession::forgetLockToken(std::string_view token) {
  forEachEntryHolding(token, [](const std::string& key, const RememberedLock& lock) {
    _recentLockTokens().removeObjectForKey(key, lock);
  });
}

void QVVelloxSession::_removeLockTokenForURI(std::string_view path) {
  _recentLockTokens().removeObjectForKey(_lockIdentifierForURI(path));
}

}  // namespace orvane
