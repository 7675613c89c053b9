#include "src/Comments/PathOutcomes.h"

#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/async/ErrorDomains.h>

#include "src/Transaction/ErrorTypes.h"

namespace orvane {

int errorTypeOfCommentsCode(int code) { return errorTypeOf(code, OrvaneKitTQError(kQVCommentsErrorDomain, code)); }

Dictionary commentsFailure(int code, int lowestStatus) {
  constexpr int kHighestStatus = 999;
  Dictionary details{{kQVErrorType, errorTypeOfCommentsCode(code)}};
  if (code >= lowestStatus && code <= kHighestStatus) details.set(kQVHttpStatusCode, code);
  return details;
}

std::vector<std::pair<std::string, int>> failureCodes(const Value& answer, const std::vector<std::string>& paths) {
  std::vector<std::pair<std::string, int>> codes;
  if (const Dictionary* entries = answer.ifDictionary()) {
    for (const auto& [path, code] : *entries) codes.emplace_back(path, narrowedCode(code.integerValue()));
  } else {
    for (const std::string& path : paths) codes.emplace_back(path, 0);
  }
  return codes;
}

void PathOutcomes::fail(std::string path, Dictionary details) {
  _settled.insert(path);
  _failures.set(std::move(path), std::move(details));
}

void PathOutcomes::failUnlessSettled(const std::string& path) {
  if (!_settled.contains(path)) fail(path, {{kQVErrorType, kQVErrorGeneral}});
}

Dictionary PathOutcomes::conclude(const std::vector<std::string>& paths) {
  if (_settled.empty()) return {};
  for (const std::string& path : paths) failUnlessSettled(path);
  return _failures;
}

void endWithFailedPaths(OrvaneKitTQOperation& operation, Dictionary failures, std::optional<OrvaneKitTQError> error) {
  if (operation.hasEnded()) return;  // It was aborted, and must not come by a result afterwards.
  if (!failures.empty()) {
    operation.setDerivedResult(std::move(failures));
    operation.setDerivedHttpStatusCode(0);  // The status of one batch would decide the error type of them all.
    error = OrvaneKitTQError(kQVGeneralErrorDomain, kQVErrorSomePathsFailed);
  }
  operation.endOperationWithError(std::move(error));
}

}  // namespace orvane
