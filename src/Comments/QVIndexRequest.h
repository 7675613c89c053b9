#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <OrvaneKit/async/OrvaneKitTQOperation.h>

#include "src/Comments/PathOutcomes.h"

namespace orvane {

class QVVelloxSession;

/// Adds resources to the search index or removes them, in batches, and has the comments service do the same with their
/// comments. It stops at the first batch that fails as a whole.
class QVIndexRequest : public OrvaneKitTQOperation {
 public:
  /// `attributesByPath` maps paths without the owner to their attributes, or all of them to `Null`, which removes. A
  /// singular request fails with its path's own error type instead of `kQVErrorSomePathsFailed`. Throws
  /// `InvalidArgumentException` for an attribute that XML cannot carry.
  QVIndexRequest(std::shared_ptr<QVVelloxSession> session, const Dictionary& attributesByPath, bool isSingular);

  void dispatch() override;

 private:
  using Texts = std::vector<std::string>;

  struct Resource {
    std::string serverPath;
    Value entry;
  };

  /// Answers the error of a batch that has failed as a whole.
  std::optional<OrvaneKitTQError> sendBatch(const std::vector<Resource>& batch, PathOutcomes& outcomes) const;
  void sendComments(const Texts& serverPaths, const Set& lockTokens, PathOutcomes& outcomes) const;

  Set _lockTokensForPaths(const Texts& serverPaths) const;
  static std::optional<std::string> _lockHeaderWithTokens(const Set& tokens);

  const std::shared_ptr<QVVelloxSession> _session;
  const bool _isSingular;
  bool _isUnindexing = false;
  Texts _userPaths;
  std::vector<Resource> _resources;
};

}  // namespace orvane
