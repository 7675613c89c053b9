#pragma once

#include <cstddef>
#include <optional>

#include <OrvaneKit/platform/URL.h>

namespace orvane {

/// Where the service's secondary endpoints are, and how much they take at a time.
///
/// Any thread may ask. The first accessor that is called fetches the client configuration, and blocks while it does; so
/// do those that other threads call meanwhile. Built-in values stand in for what is missing or unusable, and for
/// everything when the fetch fails. The outcome holds for the life of the process, unless the fetch was cut short by an
/// abort: then the next call fetches again, so keep no answer while `OrvaneKitTQOperation::currentOperationWasAborted`.
class ORVANE_EXPORT QVConfig {
 public:
  static const QVConfig& sharedInstance();

  /// None only when the preferences name a host for the built-in value that makes no URL.
  std::optional<URL> _reportingURL() const;
  std::optional<URL> _trackingURL() const;
  std::optional<URL> _indexingURL() const;
  std::optional<URL> _mobilePublishConfigURL() const;
  std::optional<URL> _commentsURL() const;

  /// The number of paths in one call; at least 1.
  std::size_t _commentsBatchSize() const;
  std::size_t _indexingBatchSize() const;

 private:
  QVConfig() = default;
};

}  // namespace orvane
