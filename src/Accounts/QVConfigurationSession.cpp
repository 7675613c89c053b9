#include <OrvaneKit/Accounts/QVConfigurationSession.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/HTTPStatus.h"
#include "src/Accounts/Configuration.h"
#include "src/ServiceRequests/TransferRequests.h"

namespace orvane {
namespace {

void _getConfigRequestPostHandler(QVTransaction& transaction) {
  if (transaction._receivedSuccessResponse() && transaction.httpStatusCode() != kStatusNotModified) {
    transaction._setResult(transaction.resultData());
  }
}

}  // namespace

QVConfigurationSession::QVConfigurationSession()
    : _sessionData(std::make_shared<OrvaneKitDAVSession>("https", configurationHost(), servicePort("https"))) {}

std::shared_ptr<QVConfigurationSession> QVConfigurationSession::configurationSession() {
  return std::make_shared<QVConfigurationSession>();
}

QVTransactionRef QVConfigurationSession::getDataAtPath(std::string_view path,
                                                       std::optional<Date> ifModifiedSince) const {
  auto request =
      QVDAVGet::getRequestWithSession(_sessionData, _ensureLeadingSlash(path), _strFromYXDate(ifModifiedSince));
  return QVUtilities::_dispatchRequest(std::move(request), isSynchronous(), transactionDelegate(),
                                       _getConfigRequestPostHandler, kQVConfigurationRequest, true);
}

}  // namespace orvane
