#include "src/Comments/QVIndexRequest.h"

#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/Comments/IndexKeys.h>
#include <OrvaneKit/Comments/QVCommentStore.h>
#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStatus.h"
#include "platform/Text.h"
#include "src/Comments/CommentFaults.h"
#include "src/Comments/QVIndexUtilities.h"
#include "src/ServiceRequests/PropertyBodies.h"
#include "src/ServiceRequests/PropertyRequests.h"
#include "src/Session/SessionPaths.h"
#include "src/Transaction/ErrorTypes.h"
#include "src/Transaction/OperationDispatch.h"

namespace orvane {
namespace {

Value indexEntry(const Value& attributes, std::string_view serverPath, std::string_view owner) {
  if (attributes.isNull()) return Null();
  QVIndexUtilities::Entry entry = QVIndexUtilities::processIndexAttributes(attributes, owner);
  if (!entry.properties[kQVTitle].ifString()) entry.properties.set(kQVTitle, _lastPathComponent(serverPath));
  return Dictionary{{kQVIndexOptions, std::move(entry.options)}, {kQVIndexProps, std::move(entry.properties)}};
}

/// An entry that is for the comments alone is left out of the request to the index.
bool concernsIndex(const Value& entry) { return entry.isNull() || !entry[kQVIndexOptions][kQVIndexParts].isNone(); }

bool concernsComments(const Value& entry) {
  return entry.isNull() || entry[kQVIndexOptions][kQVIndexComments].boolValue();
}

/// Records the index's answer for each resource, and takes those that have failed out of `commentPaths`.
void recordResponses(const QVDAVIndex& request, std::vector<std::string>& commentPaths, PathOutcomes& outcomes) {
  for (const auto& response : responses(request)) {
    const auto& href = response->href();
    if (!href) continue;
    const std::string path = OrvaneKitstringByURLUnquoting(href->host().empty() ? href->text() : href->escapedPath());
    if (path.empty()) continue;

    const int status = response->statusCode();
    if (isSuccessStatus(status)) {
      outcomes.succeed(OrvaneKit_removeUserName(path));
    } else {
      outcomes.fail(OrvaneKit_removeUserName(path),
                    {{kQVHttpStatusCode, status}, {kQVErrorType, errorTypeOfHTTPStatus(status)}});
      std::erase(commentPaths, path);
    }
  }
}

/// What stands for the answer of a call that has failed: its HTTP status for each of its paths.
Dictionary statusForEach(const std::vector<std::string>& paths, const Dictionary& handler) {
  const auto transaction = handler[kQVReturnedTransactionKey].ifObject<QVTransaction>();
  Dictionary codes;
  for (const std::string& path : paths) codes.set(path, transaction ? transaction->httpStatusCode() : 0);
  return codes;
}

}  // namespace

QVIndexRequest::QVIndexRequest(std::shared_ptr<QVVelloxSession> session, const Dictionary& attributesByPath,
                               bool isSingular)
    : _session(std::move(session)), _isSingular(isSingular) {
  Dictionary distinct;
  for (const auto& [path, attributes] : attributesByPath) distinct.set(_ensureLeadingSlash(path), attributes);
  _userPaths = distinct.keys();

  const std::string owner = _session->owner();
  for (const auto& [path, attributes] : distinct) {
    std::string serverPath = _session->_velloxPathForURI(path);
    Value entry = indexEntry(attributes, serverPath, owner);
    // Writing the entry finds a caller's mistake now, before any batch has gone out.
    indexBody({{OrvaneKitstringByURLQuoting(serverPath), entry}});
    _isUnindexing = _isUnindexing || entry.isNull();
    _resources.push_back({std::move(serverPath), std::move(entry)});
  }
}

void QVIndexRequest::dispatch() {
  PathOutcomes outcomes;
  std::optional<OrvaneKitTQError> failure;
  for (const auto& batch : batchesOf(_resources, QVConfig::sharedInstance()._indexingBatchSize())) {
    failure = sendBatch(batch, outcomes);
    if (failure) break;
  }

  Dictionary failures = outcomes.conclude(_userPaths);
  if (!_isSingular || failures.size() != 1) return endWithFailedPaths(*this, std::move(failures), std::move(failure));

  const Value& details = failures.begin()->second;
  const int status = narrowedCode(details[kQVHttpStatusCode].integerValue());
  if (status > 0) setDerivedHttpStatusCode(status);
  endOperationWithError(OrvaneKitTQError(kQVGeneralErrorDomain, narrowedCode(details[kQVErrorType].integerValue())));
}

std::optional<OrvaneKitTQError> QVIndexRequest::sendBatch(const std::vector<Resource>& batch,
                                                          PathOutcomes& outcomes) const {
  Dictionary entries;
  Texts serverPaths;
  Texts commentPaths;
  for (const auto& [serverPath, entry] : batch) {
    entries.set(OrvaneKitstringByURLQuoting(serverPath), entry);
    serverPaths.push_back(serverPath);
    if (concernsComments(entry)) commentPaths.push_back(serverPath);
  }

  const auto request = requestIn<QVDAVIndex>(_session->_indexSession(), pathOnDiskOf(_session->owner(), "/"), entries);
  if (!request) return generalError();
  const Set lockTokens = _lockTokensForPaths(serverPaths);
  if (auto header = _lockHeaderWithTokens(lockTokens)) request->setHeader(OrvaneKitDAVIfHeader, std::move(*header));

  const QVTransactionRef transaction = runNow(request);
  if (!transaction->isSuccessful()) return QVUtilities::_deriveErrorFromTransaction(transaction.get(), nullptr);

  recordResponses(*request, commentPaths, outcomes);
  // A 207 vouches only for the resources that it names.
  if (request->httpStatusCode() == kStatusMultiStatus) {
    for (const auto& [serverPath, entry] : batch) {
      if (concernsIndex(entry)) outcomes.failUnlessSettled(OrvaneKit_removeUserName(serverPath));
    }
  }
  if (!commentPaths.empty()) sendComments(commentPaths, lockTokens, outcomes);
  return std::nullopt;
}

void QVIndexRequest::sendComments(const Texts& serverPaths, const Set& lockTokens, PathOutcomes& outcomes) const {
  constexpr int kLowestFailureStatus = 300;
  QVCommentStore& store = *_session->_commentStore();
  Dictionary handler;
  Value answer = _isUnindexing ? store.unindexCommentsForResourcesAtPaths(serverPaths, lockTokens, handler)
                               : store.indexCommentsForResourcesAtPaths(serverPaths, lockTokens, handler);
  // The 404 of a call that has failed is about the service's endpoint, and says nothing of the comments.
  const bool excusesMissingComments = _isUnindexing && !answer.isNone();
  if (answer.isNone()) answer = statusForEach(serverPaths, handler);

  for (const auto& [path, code] : failureCodes(answer, serverPaths)) {
    const bool hasNoComments = code == kUnknownResourceCode || errorTypeOfCommentsCode(code) == kQVErrorNotFound;
    if (excusesMissingComments && hasNoComments) continue;
    outcomes.fail(OrvaneKit_removeUserName(path), commentsFailure(code, kLowestFailureStatus));
  }
}

Set QVIndexRequest::_lockTokensForPaths(const Texts& serverPaths) const {
  Set tokens;
  for (const std::string& path : serverPaths) {
    if (auto token = _session->_lockTokenForURI(path)) tokens.insert(std::move(*token));
  }
  return tokens;
}

std::optional<std::string> QVIndexRequest::_lockHeaderWithTokens(const Set& tokens) { return lockTokenLists(tokens); }

}  // namespace orvane
