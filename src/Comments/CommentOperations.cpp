#include "src/Comments/CommentOperations.h"

#include <algorithm>

#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "src/Comments/PathOutcomes.h"

namespace orvane {
namespace {

using Texts = CommentOperation::Texts;

std::vector<Texts> batchesOfServerPaths(const QVCommentStore& store, Texts paths) {
  for (std::string& path : paths) path = store._velloxPathForURI(path);
  return batchesOf(paths, QVConfig::sharedInstance()._commentsBatchSize());
}

Value identifiersSince(QVCommentStore& store, const Value& changeTag, const Texts& paths, Dictionary& handler) {
  Dictionary merged;
  for (const Texts& batch : batchesOfServerPaths(store, paths)) {
    handler = {};
    const auto answer = store.commentIdentifiersSinceChangeTag(changeTag, batch, handler);
    if (!answer) return {};
    for (const auto& [path, records] : *answer) merged.set(path, records);
  }
  return merged;
}

void recordAnswer(const Value& answer, const Texts& batch, PathOutcomes& outcomes) {
  for (const std::string& path : batch) outcomes.succeed(OrvaneKit_removeUserName(path));
  for (const auto& [path, code] : failureCodes(answer, batch)) {
    if (std::ranges::count(batch, path) > 0) outcomes.fail(OrvaneKit_removeUserName(path), commentsFailure(code, 1));
  }
}

}  // namespace

void CommentOperation::dispatch() {
  Dictionary handler;
  if (_call.query) setDerivedResult(_call.query(handler));
  const bool succeeded = _call.query ? !derivedResult().isNone() : _call.change(handler);
  endOperationWithError(succeeded ? std::nullopt : std::optional(QVUtilities::_deriveErrorFromInfo(handler, this)));
}

QVCommentsRequest::QVCommentsRequest(Store store, std::string path, std::optional<Texts> identifiers)
    : CommentOperation({.query = [=](Dictionary& handler) {
        const auto comments = identifiers ? store->commentsWithIdentifiers(*identifiers, path, handler)
                                          : store->commentsForResourceAtPath(path, handler);
        return comments ? Value(Array(comments->begin(), comments->end())) : Value();
      }}) {}

void QVCommentRequest::finalizeOperation() {
  const Array comments = derivedResult().asArray();
  setDerivedResult(comments.empty() ? Value() : comments.front());
  if (comments.empty()) setError(OrvaneKitTQError(kQVGeneralErrorDomain, kQVErrorNotFound));
}

QVRemoveCommentsRequest::QVRemoveCommentsRequest(Store store, std::string path, std::optional<Texts> identifiers,
                                                 LockToken token)
    : CommentOperation({.change = [=](Dictionary& handler) {
        return identifiers ? store->removeCommentsWithIdentifiers(*identifiers, path, token, handler)
                           : store->removeCommentsForResourceAtPath(path, token, handler);
      }}) {}

QVCommentPropsRequest::QVCommentPropsRequest(Store store, std::string path)
    : CommentOperation(
          {.query = [=](Dictionary& handler) { return store->commentPropertiesForResourceAtPath(path, handler); }}) {}

QVSetCommentPropsRequest::QVSetCommentPropsRequest(Store store, std::string path, Dictionary properties,
                                                   LockToken token)
    : CommentOperation({.change = [=](Dictionary& handler) {
        return store->setCommentProperties(properties, path, token, handler);
      }}) {}

QVPublishCommentRequest::QVPublishCommentRequest(Store store, std::string path, QVComment comment, LockToken token)
    : CommentOperation(
          {.change = [=](Dictionary& handler) { return store->publishComment(comment, path, token, handler); }}) {}

QVCommentsChangeTagRequest::QVCommentsChangeTagRequest(Store store, std::string applicationIdentifier)
    : CommentOperation({.query = [=](Dictionary& handler) {
        return store->changeTagForCommentsWithApplicationIdentifier(applicationIdentifier, handler);
      }}) {}

QVCommentIdentifiersSinceChangeTagRequest::QVCommentIdentifiersSinceChangeTagRequest(Store store, Value changeTag,
                                                                                     Texts paths)
    : CommentOperation(
          {.query = [=](Dictionary& handler) { return identifiersSince(*store, changeTag, paths, handler); }}) {}

void QVSetCommentPropsForResourcesRequest::dispatch() {
  PathOutcomes outcomes;
  std::optional<OrvaneKitTQError> failure;
  for (const Texts& batch : batchesOfServerPaths(*_store, _paths)) {
    Dictionary handler;
    const Value answer = _store->setCommentProperties(_properties, batch, _lockTokens, handler);
    if (answer.isNone()) {
      failure = QVUtilities::_deriveErrorFromInfo(handler, this);
      break;
    }
    recordAnswer(answer, batch, outcomes);
  }

  Texts userPaths = _paths;
  for (std::string& path : userPaths) path = OrvaneKit_removeUserName(_store->_velloxPathForURI(path));
  endWithFailedPaths(*this, outcomes.conclude(userPaths), std::move(failure));
}

}  // namespace orvane
