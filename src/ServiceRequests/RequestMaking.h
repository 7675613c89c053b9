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

#include "platform/HTTPStatus.h"
#include "src/DAVRequest/RequestPieces.h"

namespace orvane {

using DAVSessionRef = std::shared_ptr<OrvaneKitDAVSession>;
using LockToken = std::optional<std::string>;

/// Whether the response has a status of its own, and that is no success.
inline bool reportsOwnFailure(const OrvaneKitDAVMultiStatusResponse& response) {
  return response.statusCode() != 0 && !isSuccessStatus(response.statusCode());
}

/// A transaction takes a 304 for a success, which it is only as the answer to a condition (RFC 9110, 15.4.5).
inline constexpr DAVStatusRule kNotModified{kStatusNotModified, kDAVErrorNotModified};

/// What the statuses mean to a request that reads, and to one whose answer is a multistatus of properties.
inline constexpr DAVStatusRule kReadRules[] = {kNotModified, kForbidden, kNotFound};
inline constexpr DAVStatusRule kPropertyRules[] = {kNotModified, kForbidden, kNotFound, kConflict, kLocked};

/// The same for a write. There a 207 lists what stood in the way: members of a tree (RFC 4918, 9.6.1), or the locked
/// parent of a new resource.
inline constexpr DAVStatusRule kWriteRules[] = {
    {kStatusMultiStatus, kDAVErrorUnexpectedStatus}, kNotModified, kForbidden, kNotFound, kConflict, kLocked};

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

/// Whether the reply is a 207 with some other document in it, which has no responses that could tell of a failure.
/// The request must have a multistatus reader.
bool holdsNoMultiStatus(const OrvaneKitDAVRequest& request);

/// The decoded path of `href`, with its trailing "/" if it has one; empty without an href.
inline std::string _pathFromHref(const std::optional<URL>& href) { return href ? href->path() : std::string(); }

}  // namespace orvane
