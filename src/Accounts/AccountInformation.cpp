#include "src/Accounts/AccountInformation.h"

#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/PropertyList.h"
#include "platform/Text.h"
#include "src/Accounts/AccountReplies.h"
#include "src/Accounts/Configuration.h"
#include "src/Accounts/Languages.h"
#include "src/ServiceRequests/TransferRequests.h"

namespace orvane {
namespace {

std::string _languageString() { return join(_languages(), ", "); }

std::shared_ptr<OrvaneKitDAVRequest> postCredentials(const AccountInformation::Endpoint& endpoint, std::string body) {
  if (!endpoint.session) return nullptr;
  auto request =
      std::make_shared<QVDAVPost>(endpoint.session, _ensureLeadingSlash(endpoint.url->path()), Data(std::move(body)));
  request->setCarriesSecrets(true);
  return request;
}

/// What an account with public access has, which the service cannot be asked about.
QVTransactionRef publicServices(std::weak_ptr<QVTransactionDelegate> delegate) {
  auto transaction = QVTransaction::_transactionWithRequest(nullptr, true, std::move(delegate));
  transaction->_setResult(Array{kQVVelloxService});
  transaction->_setForceSuccess(true);
  transaction->handlePortMessage();
  return transaction;
}

}  // namespace

AccountInformation::Endpoints AccountInformation::endpoints() {
  return _endpoints.get([this] {
    const Value configuration = fetchClientConfiguration();
    const auto endpoint = [&](std::string_view key, std::string_view builtInPath) {
      const auto url = configuredURL(configuration, key, concat("https://", mainWebHost(), builtInPath));
      return Endpoint{url, sessionForConfiguredURL(url, _account._userAgent())};
    };
    return Endpoints{endpoint("accountInfoURL", "/Gantrel/Info.xka/wa/XMLRPC/accountInfo"),
                     endpoint("accountInfoURL2", "/Gantrel/Info.xka/wa/Query/accountInfo")};
  });
}

std::shared_ptr<OrvaneKitDAVRequest> AccountInformation::xmlRPCQuery(std::string_view key) {
  std::string body = "<?xml version=\"1.0\"?>\n<methodCall>\n<methodName>accountInfo</methodName>\n<params>\n";
  for (const std::string& text : {_account.name(), _account.password().value_or("")}) {
    append(body, "<param>\n<value><string>", OrvaneKitstringByXMLQuoting(text), "</string></value>\n</param>\n");
  }
  append(body, "<param>\n<value>\n<string>", OrvaneKitstringByXMLQuoting(key),
         "</string>\n</value>\n</param>\n</params>\n</methodCall>");

  auto request = postCredentials(endpoints().xmlRPC, std::move(body));
  if (!request) return nullptr;
  if (!_languages().empty()) request->setHeader("Accept-Language", _languageString());
  request->setHeader("x-qv-format-version", "1");
  return request;
}

std::shared_ptr<OrvaneKitDAVRequest> AccountInformation::propertyListQuery(std::string_view key) {
  const auto password = _account.password();
  if (!password) return nullptr;
  const Dictionary query{{"header", Dictionary{{"username", _account.name()}, {"password", *password}}},
                         {"function", "accountInfo"},
                         {"body", Dictionary{{"keys", Array{key}}}}};
  return postCredentials(endpoints().propertyList, writeTextPropertyList(query));
}

std::shared_ptr<OrvaneKitDAVSession> QVMemberAccount::_infoSession() {
  return _information->endpoints().xmlRPC.session;
}

std::shared_ptr<OrvaneKitDAVSession> QVMemberAccount::_infoSession2() {
  return _information->endpoints().propertyList.session;
}

QVTransactionRef QVMemberAccount::_queryAccountForKey(std::string_view key, bool synchronousFlag,
                                                      std::weak_ptr<QVTransactionDelegate> delegate) {
  if (key == kQVServicesAvailable && _hasPublicAccess()) return publicServices(std::move(delegate));

  const auto dispatch = [&](std::shared_ptr<OrvaneKitDAVRequest> request, Value notes) {
    return QVUtilities::_dispatchRequest(std::move(request), synchronousFlag, delegate, _accountInfoPostHandler,
                                         std::move(notes), true);
  };
  if (key == kQVGroupMemberships) return dispatch(_information->propertyListQuery(key), IS_PLIST_QUERY);
  if (key == kQVCanUpgrade) return dispatch(_information->xmlRPCQuery(kQVUpgradeURL), IS_UPGRADE_URL_AVAILABLE);
  return dispatch(_information->xmlRPCQuery(key), {});
}

QVTransactionRef QVMemberAccount::servicesAvailableForAccount() {
  return _queryAccountForKey(kQVServicesAvailable, isSynchronous(), transactionDelegate());
}

QVTransactionRef QVMemberAccount::daysLeftUntilExpiration() {
  return _queryAccountForKey(kQVDaysLeftUntilExpiration, isSynchronous(), transactionDelegate());
}

QVTransactionRef QVMemberAccount::canUpgradeAccount() {
  return _queryAccountForKey(kQVCanUpgrade, isSynchronous(), transactionDelegate());
}

QVTransactionRef QVMemberAccount::_groupMemberships() {
  return _queryAccountForKey(kQVGroupMemberships, isSynchronous(), transactionDelegate());
}

}  // namespace orvane
