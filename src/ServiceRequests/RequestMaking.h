// What the service's request classes share.
//
// Their paths are those on the server, unescaped. A factory answers a null pointer when there is no session. A caller's
// mistake is logged and thrown as an `InvalidArgumentException`, so that nothing is sent. A status that a class does
// not name sets no error: the transaction judges it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/platform/Exception.h>

#include "src/DAVRequest/RequestPieces.h"

namespace orvane {

using DAVSessionRef = std::shared_ptr<OrvaneKitDAVSession>;
using LockToken = std::optional<std::string>;

inline constexpr int kMultiStatus = 207;

inline bool isSuccessStatus(int status) { return status >= 200 && status <= 299; }

/// Whether the response has a status of its own, and that is no success.
inline bool reportsOwnFailure(const OrvaneKitDAVMultiStatusResponse& response) {
  return response.statusCode() != 0 && !isSuccessStatus(response.statusCode());
}

/// What the statuses mean to a request that reads, and to one that writes.
inline constexpr DAVStatusRule kReadRules[] = {kForbidden, kNotFound};
inline constexpr DAVStatusRule kWriteRules[] = {kForbidden, kNotFound, kConflict, kLocked};

/// The same for a method that acts on a whole tree, where a 207 lists what could not be done (RFC 4918, 9.6.1).
inline constexpr DAVStatusRule kTreeWriteRules[] = {
    {kMultiStatus, kDAVErrorUnexpectedStatus}, kForbidden, kNotFound, kConflict, kLocked};

template <typename Request, typename... Arguments>
std::shared_ptr<Request> requestIn(DAVSessionRef session, Arguments&&... arguments) {
  return session ? std::make_shared<Request>(std::move(session), std::forward<Arguments>(arguments)...) : nullptr;
}

/// Logs and throws a caller's mistake.
[[noreturn]] void refuseRequest(const std::string& reason);

/// The request that `make` answers; a null pointer when it throws an `Exception`.
template <typename Make>
auto unlessRefused(const Make& make) -> decltype(make()) {
  try {
    return make();
  } catch (const Exception&) {
    return nullptr;
  }
}

/// Sets `kQVErrorUnacknowledgedChanges` when the request is tracked and its status is one of `statuses`, by which the
/// server says that another client came first. Answers whether it did.
bool mapTrackedConflict(OrvaneKitDAVRequest& request, std::initializer_list<int> statuses);

/// The decoded path of `href`, with its trailing "/" if it has one; empty without an href.
inline std::string _pathFromHref(const std::optional<URL>& href) { return href ? href->path() : std::string(); }

}  // namespace orvane
