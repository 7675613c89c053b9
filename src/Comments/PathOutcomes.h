// What the operations that send their paths in batches have in common.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <OrvaneKit/async/OrvaneKitTQOperation.h>

namespace orvane {

/// `items` in their order, `size` at a time.
template <typename Item>
std::vector<std::vector<Item>> batchesOf(const std::vector<Item>& items, std::size_t size) {
  std::vector<std::vector<Item>> batches;
  for (const Item& item : items) {
    if (batches.empty() || batches.back().size() >= size) batches.emplace_back();
    batches.back().push_back(item);
  }
  return batches;
}

/// The error type for an HTTP status or a code of the comments service.
int errorTypeOfCommentsCode(int code);

/// The details of a path for which the comments service gave `code`. Codes from `lowestStatus` to 999 are HTTP
/// statuses.
Dictionary commentsFailure(int code, int lowestStatus);

/// The codes by path in the answer to a call on `paths`. What cannot be read is no proof of success, and counts as 0.
std::vector<std::pair<std::string, int>> failureCodes(const Value& answer, const std::vector<std::string>& paths);

/// How each path of an operation has fared. Paths are without the owner.
class PathOutcomes {
 public:
  /// A failure stands, whatever comes before or after it.
  void succeed(std::string path) { _settled.insert(std::move(path)); }
  void fail(std::string path, Dictionary details);
  void failUnlessSettled(const std::string& path);

  /// The details of each path that has failed. Once any path is settled, those of `paths` that are not count as failed,
  /// since a path without an entry reads as a success.
  Dictionary conclude(const std::vector<std::string>& paths);

 private:
  Set _settled;
  Dictionary _failures;
};

/// Ends `operation` with `kQVErrorSomePathsFailed` and `failures` as its result; when there are none, with `error`.
void endWithFailedPaths(OrvaneKitTQOperation& operation, Dictionary failures, std::optional<OrvaneKitTQError> error);

}  // namespace orvane
