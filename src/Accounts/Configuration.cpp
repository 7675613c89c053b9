#include "src/Accounts/Configuration.h"

#include <algorithm>

#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Text.h"

namespace orvane {
namespace {

constexpr char CONFIG_URL_KEY[] = "configurationURL";
constexpr int MAX_CONFIG_REDIRECTS = 10;
constexpr char kNoApplicationID[] = "----";

std::string DEFAULT_CONFIG_URL() {
  return concat("http://", configurationHost(),
                "/configurations/internetservices/orvanekit/3_5e2ac07d41f9/clientConfig.plist");
}

}  // namespace

Value fetchClientConfiguration() { return QVUtilities::_fetchConfigsWithURL(URL::parse(DEFAULT_CONFIG_URL())); }

Value QVUtilities::_fetchConfigsWithURL(std::optional<URL> url) {
  Value configuration;
  for (int fetches = 0; url && fetches < MAX_CONFIG_REDIRECTS; ++fetches) {
    configuration = _getConfigDictionaryAtURL(*url);
    if (!configuration.ifDictionary()) return {};
    std::optional<URL> next = urlFromText(configuration[CONFIG_URL_KEY]);
    if (next == url) break;
    url = std::move(next);
  }
  return configuration;
}

Value QVUtilities::_getConfigDictionaryAtURL(const URL& url) {
  const QVTransactionRef get = fetchPublishedFile(url, {}, kNoApplicationID);
  return get ? fetchedPropertyList(*get) : Value();
}

std::optional<URL> urlFromText(const Value& text) {
  return text.ifString() ? URL::parse(text.asString()) : std::nullopt;
}

std::optional<URL> configuredURL(const Value& configuration, std::string_view key, std::string_view builtIn) {
  std::optional<URL> url = urlFromText(configuration[key]);
  return url ? url : URL::parse(builtIn);
}

std::shared_ptr<OrvaneKitDAVSession> sessionForConfiguredURL(const std::optional<URL>& url, std::string userAgent) {
  if (!url) return nullptr;
  auto session = OrvaneKitDAVSession::sessionWithScheme(std::string(url->scheme()), std::string(url->host()),
                                                        servicePort(url->scheme()));
  if (session) session->setUserAgent(std::move(userAgent));
  return session;
}

QVTransactionRef fetchPublishedFile(const URL& url, std::string_view subpath, std::string applicationID) {
  const std::string path = _ensureLeadingSlash(url.path());
  const std::size_t nameEnd = std::min(path.find('/', 1), path.size());
  const auto disk = QVVelloxSession::_velloxSessionWithAccount(
      QVMemberAccount::accountWithName(path.substr(1, nameEnd - 1), std::nullopt, std::move(applicationID)),
      std::string(url.host()), servicePort(url.scheme()), std::string(url.scheme()));
  if (!disk) return nullptr;
  disk->_setDoCheckPreAuth(false);
  disk->setIsSynchronous(true);
  return disk->getDataAtPath(concat(path.substr(nameEnd), subpath));
}

Value fetchedPropertyList(const QVTransaction& get) {
  const Value body = get.result();
  return get.isSuccessful() && body.ifData() ? QVUtilities::_deserializeDictionaryData(body.asData()) : Value();
}

}  // namespace orvane
