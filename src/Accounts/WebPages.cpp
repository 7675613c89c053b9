// Finding the service's sign-up and upgrade pages, and showing them to the user.
#include <system_error>

#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Browser.h"
#include "platform/Log.h"
#include "platform/Origins.h"
#include "src/Accounts/Configuration.h"
#include "src/Accounts/Languages.h"

namespace orvane {
namespace {

constexpr char kSignUpKey[] = "signUpURL";
constexpr char kReferralLookupKey[] = "referralLookupURL";

/// An application's own sign-up pages by language; none when it has none.
Value _referralSignUpURLWithLookupPath(const Value& lookupURL, const std::string& applicationID) {
  const std::optional<URL> url = urlFromText(lookupURL);
  if (!url) return {};
  const std::string initial = uppercase(applicationID.substr(0, 1));
  const std::string folder = initial >= "A" && initial <= "Z" ? initial : "_Other";
  const QVTransactionRef get =
      fetchPublishedFile(*url, concat('/', folder, '/', applicationID, ".plist"), applicationID);
  if (!get || get->_requestAs<OrvaneKitDAVRequest>().requestRedirected()) return {};
  return fetchedPropertyList(*get)[kSignUpKey];
}

std::optional<URL> pageInPreferredLanguage(const Value& pages) {
  for (const std::string& language : _languages()) {
    if (auto url = urlFromText(pages[language.substr(0, 2)])) return url;
  }
  return configuredURL(pages, "en", concat("http://", mainWebHost(), '/'));
}

}  // namespace

std::optional<URL> QVMemberAccount::accountUpgradeURL() {
  const QVTransactionRef query = _queryAccountForKey(kQVUpgradeURL, true);
  return query && query->isSuccessful() ? urlFromText(query->result()) : std::nullopt;
}

std::optional<URL> QVMemberAccount::signUpURLWithApplicationID(const std::optional<std::string>& applicationID) {
  const Value configuration = fetchClientConfiguration();
  const Value referral =
      applicationID ? _referralSignUpURLWithLookupPath(configuration[kReferralLookupKey], *applicationID) : Value();
  return pageInPreferredLanguage(referral.ifDictionary() ? referral : configuration[kSignUpKey]);
}

void QVMemberAccount::signUpNewMemberWithApplicationID(const std::optional<std::string>& applicationID) {
  _openPageInDefaultBrowser(signUpURLWithApplicationID(applicationID));
}

bool QVMemberAccount::_openPageInDefaultBrowser(const std::optional<URL>& url) {
  // These URLs come from the network, and the desktop would as readily open a local file or start another program.
  if (!url || !isHTTP(*url) || url->host().empty()) return false;
  try {
    openInBrowser(*url);
    return true;
  } catch (const std::system_error&) {
    logLine("Could not open '", url->text(), "' in browser using ", kBrowserCommand);
    return false;
  }
}

}  // namespace orvane
