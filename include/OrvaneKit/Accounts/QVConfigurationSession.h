#pragma once

#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane {

class OrvaneKitDAVSession;

/// The notes of a configuration session's transactions.
inline constexpr char kQVConfigurationRequest[] = "QVConfigurationRequest";

/// Fetches files from the service's configuration host, over HTTPS and without credentials. Any thread may call it.
class ORVANE_EXPORT QVConfigurationSession final : public QVTransactionGenerator {
 public:
  QVConfigurationSession();
  static std::shared_ptr<QVConfigurationSession> configurationSession();

  /// The result is the file's data. A file that has not changed since `ifModifiedSince` succeeds with the status 304,
  /// and without a result.
  QVTransactionRef getDataAtPath(std::string_view path, std::optional<Date> ifModifiedSince = {}) const;

 private:
  const std::shared_ptr<OrvaneKitDAVSession> _sessionData;
};

}  // namespace orvane
