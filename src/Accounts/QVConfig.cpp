#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Text.h"
#include "src/Accounts/Configuration.h"
#include "src/Accounts/FetchedOnce.h"

namespace orvane {
namespace {

constexpr char REPORTING_URL_KEY[] = "reportingURL";
constexpr char TRACKING_URL_KEY[] = "trackedPublishingURL";
constexpr char INDEXING_URL_KEY[] = "indexingURL";
constexpr char MOBILE_PUBLISH_CONFIG_URL_KEY[] = "mobilePublishConfigURL";
constexpr char COMMENTS_URL_KEY[] = "commentsURL";
constexpr char COMMENTS_BATCH_SIZE_KEY[] = "commentsBatchSize";
constexpr char INDEXING_BATCH_SIZE_KEY[] = "indexingBatchSize";

constexpr std::size_t DEFAULT_COMMENTS_BATCH_SIZE = 50;
constexpr std::size_t DEFAULT_INDEXING_BATCH_SIZE = 50;

// The hosts come from the preferences, so these cannot be constants.
std::string DEFAULT_REPORTING_URL() { return concat("https://", reportingHost(), "/tallyer"); }
std::string DEFAULT_TRACKING_URL() { return concat("http://", publishingHost(), '/'); }
std::string DEFAULT_INDEXING_URL() { return concat("http://", webServicesHost(), '/'); }
std::string DEFAULT_COMMENTS_URL() { return concat("http://", mainWebHost(), "/Gantrel/WSComments.xka/xmlrpc"); }
std::string DEFAULT_MOBILE_PUBLISH_CONFIG_URL() {
  return concat("https://", mainWebHost(), "/Gantrel/MobileServices.xka/xmlrpc");
}

Value _configs() {
  static auto* const configuration = new FetchedOnce<Value>;
  return configuration->get(fetchClientConfiguration);
}

std::size_t batchSize(std::string_view key, std::size_t builtIn) {
  const std::int64_t size = _configs()[key].integerValue();
  return size < 1 ? builtIn : static_cast<std::size_t>(size);
}

}  // namespace

const QVConfig& QVConfig::sharedInstance() {
  static constexpr QVConfig _sharedInstance;
  return _sharedInstance;
}

std::optional<URL> QVConfig::_reportingURL() const {
  return configuredURL(_configs(), REPORTING_URL_KEY, DEFAULT_REPORTING_URL());
}

std::optional<URL> QVConfig::_trackingURL() const {
  return configuredURL(_configs(), TRACKING_URL_KEY, DEFAULT_TRACKING_URL());
}

std::optional<URL> QVConfig::_indexingURL() const {
  return configuredURL(_configs(), INDEXING_URL_KEY, DEFAULT_INDEXING_URL());
}

std::optional<URL> QVConfig::_mobilePublishConfigURL() const {
  return configuredURL(_configs(), MOBILE_PUBLISH_CONFIG_URL_KEY, DEFAULT_MOBILE_PUBLISH_CONFIG_URL());
}

std::optional<URL> QVConfig::_commentsURL() const {
  return configuredURL(_configs(), COMMENTS_URL_KEY, DEFAULT_COMMENTS_URL());
}

std::size_t QVConfig::_commentsBatchSize() const {
  return batchSize(COMMENTS_BATCH_SIZE_KEY, DEFAULT_COMMENTS_BATCH_SIZE);
}

std::size_t QVConfig::_indexingBatchSize() const {
  return batchSize(INDEXING_BATCH_SIZE_KEY, DEFAULT_INDEXING_BATCH_SIZE);
}

}  // namespace orvane
