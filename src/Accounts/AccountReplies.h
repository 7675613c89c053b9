// Reading the replies of the account-information endpoints.
#pragma once

namespace orvane {

class QVTransaction;

/// The notes by which a query tells how its reply is to be read.
inline constexpr char IS_PLIST_QUERY[] = "IS_PLIST_QUERY";
inline constexpr char IS_UPGRADE_URL_AVAILABLE[] = "IS_UPGRADE_URL_AVAILABLE";

/// Gives the query its result, or its error.
void _accountInfoPostHandler(QVTransaction& query);

}  // namespace orvane
