#pragma once

#include <OrvaneKit/Accounts/QVCredential.h>
#include <OrvaneKit/Transaction/QVTransaction.h>

#include "src/Accounts/FetchedOnce.h"

namespace orvane {

class OrvaneKitDAVSession;

/// Writes one account's queries to the two account-information endpoints. The credentials travel in the bodies, so the
/// sessions have none. The first call blocks while the client configuration is fetched. Any thread may call it.
class AccountInformation {
 public:
  struct Endpoint {
    std::optional<URL> url;
    std::shared_ptr<OrvaneKitDAVSession> session;  ///< Null when the URL is unusable.
  };

  struct Endpoints {
    Endpoint xmlRPC;
    Endpoint propertyList;
  };

  /// `account` must outlive this object, but not the requests.
  explicit AccountInformation(const QVCredential& account) : _account(account) {}

  Endpoints endpoints();

  /// Both are null without a session, and the second also without a password.
  std::shared_ptr<OrvaneKitDAVRequest> xmlRPCQuery(std::string_view key);
  std::shared_ptr<OrvaneKitDAVRequest> propertyListQuery(std::string_view key);

 private:
  const QVCredential& _account;
  FetchedOnce<Endpoints> _endpoints;
};

}  // namespace orvane
