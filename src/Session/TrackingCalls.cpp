// The session's side of change tracking: the store's place, the calls that read it, and the guard in front of writes.
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/TrackingCache/QVTrackingCache.h>

#include "async/CommonErrors.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "src/DAVRequest/RequestPieces.h"
#include "src/TrackingCache/QVChangesRequest.h"
#include "src/TrackingCache/QVTruthQuery.h"
#include "src/TrackingCache/ResourceVersion.h"

namespace orvane {
namespace {

Set setOf(const QVVelloxSession::Texts& texts) { return {texts.begin(), texts.end()}; }

/// A name that stands for exactly one folder, and for another one than any other text's. Ordinary names stay.
std::string folderNameFor(std::string_view text) {
  if (text.empty() || text == "." || text == "..") return concat('%', text);
  return replaceAll(replaceAll(replaceAll(text, "%", "%25"), "/", "%2F"), std::string(1, '\0'), "%00");
}

/// A change record or a truth entry as the application gets it.
Dictionary asSeenBy(const std::string& clientID, const Value& record) {
  Dictionary seen = record.asDictionary();
  seen.erase(kQVClientId);
  seen.set(kQVIsCallerLastModifier, record[kQVClientId] == Value(clientID));
  return seen;
}

void _changesPostHandler(const std::string& clientID, QVTransaction& transaction) {
  if (transaction._error()) return;
  Array changes;
  for (const Value& record : transaction._requestAs<QVChangesRequest>().result()) {
    changes.emplace_back(asSeenBy(clientID, record));
  }
  transaction._setResult(std::move(changes));
}

void _versionInfoPostHandler(const std::string& clientID, QVTransaction& transaction) {
  const auto& query = transaction._requestAs<QVTruthQuery>();
  if (query.error() || query.wasNotModified()) return;
  Array entries;
  for (const Value& entry : query.result()) {
    Dictionary seen = asSeenBy(clientID, entry);
    if (const std::string* location = entry[kQVLocation].ifString(); location && entry[kQVIsCollection].boolValue()) {
      seen.set(kQVLocation, appendingPathComponent(*location, ""));
    }
    entries.emplace_back(std::move(seen));
  }
  transaction._setResult(std::move(entries));
}

void addConditions(std::string_view side, const Dictionary& info, std::vector<std::string>& conditions) {
  const auto version = ResourceVersion::in(info);
  if (!version) return;
  conditions.push_back(concat('<', side, "-Guid:", version->guid.description(), '>'));
  conditions.push_back(concat('<', side, "-Content-Version:", version->content.description(), '>'));
  conditions.push_back(concat('<', side, "-Properties-Version:", version->properties.description(), '>'));
}

}  // namespace

void QVVelloxSession::setTrackedPaths(const Texts& paths) { _trackingCache->setTrackedPaths(setOf(paths)); }

Set QVVelloxSession::trackedPaths() const { return _trackingCache->trackedPaths(); }

bool QVVelloxSession::isTrackingEnabledForResourceAtPath(std::string_view path) const {
  return _trackingCache->isPathTracked(path);
}

int QVVelloxSession::acknowledgeChangeReceipts(const Texts& receipts) {
  return _trackingCache->acknowledgeChangeReceiptSet(setOf(receipts));
}

int QVVelloxSession::resetLocalHistoryForTrackedPaths() { return _trackingCache->removeHistoryForResourcesAtPaths(); }

int QVVelloxSession::resetLocalHistoryForTrackedPaths(const Texts& paths) {
  return _trackingCache->removeHistoryForResourcesAtPaths(setOf(paths));
}

void QVVelloxSession::setTrackingStoreLocation(std::string_view location) {
  if (location.empty()) throw InvalidArgumentException("The tracking store needs a location");
  std::string expanded = expandingTilde(location);
  const std::string folder = storeFolderAt(expanded);
  _trackingLocation.with([&](std::string& kept) {
    _trackingCache->setParentPath(folder);
    kept = std::move(expanded);
  });
}

std::string QVVelloxSession::storeFolderAt(std::string_view location) const {
  std::string folder = appendingPathComponent(location, "");
  for (const std::string& name : {credentials()->applicationID(), _sessionData()->username().value_or(""), owner()}) {
    append(folder, folderNameFor(name), '/');
  }
  return folder;
}

QVTransactionRef QVVelloxSession::changesForTrackedPaths() {
  return _dispatchRequest(std::make_shared<QVChangesRequest>(shared_from_this(), _trackingCache),
                          std::bind_front(_changesPostHandler, _clientID()), true);
}

QVTransactionRef QVVelloxSession::versionInfoForResourceAtPath(std::string_view path, const Dictionary& qualifiers) {
  return _dispatchRequest(QVTruthQuery::create(*this, _velloxPathForURI(path), qualifiers),
                          std::bind_front(_versionInfoPostHandler, _clientID()), true);
}

Dictionary QVVelloxSession::_trackingHeadersFromSourceInfo(const Dictionary& sourceInfo, const Dictionary& targetInfo) {
  std::vector<std::string> conditions;
  addConditions("Source", sourceInfo, conditions);
  addConditions("Target", targetInfo, conditions);
  if (conditions.empty()) return {};
  return {{kTrackingConditionHeader, concat('(', join(conditions, " "), ')')}};
}

QVTransactionRef QVVelloxSession::refusalOfWrite(const Operation& request, const std::vector<GuardedPath>& paths) {
  const auto refuse = [&](int code) { return _failedTransactionWithRequest(request, {kQVTrackingErrorDomain, code}); };
  try {
    for (const auto& [path, lockedURI] : paths) {
      if (!isTrackingEnabledForResourceAtPath(path)) continue;
      if (request) request->_setIsTracked(true);
      if (lockedURI && !_lockTokenForURI(*lockedURI) && QVUtilities::_truthLockingRequired()) {
        return refuse(kQVErrorLockRequired);
      }
      if (QVUtilities::_doPreventConflicts() && _trackingCache->unacknowledgedChangesFoundForResourceAtPath(path)) {
        return refuse(kQVErrorUnacknowledgedChanges);
      }
    }
  } catch (const Exception& failure) {
    return _failedTransactionWithRequest(request, generalError(failure.what()));
  }
  return nullptr;
}

QVTransactionRef QVVelloxSession::dispatchGuarded(Operation request, const std::vector<GuardedPath>& paths,
                                                  QVTransaction::Handler postHandler) {
  if (QVTransactionRef refusal = refusalOfWrite(request, paths)) return refusal;
  return _dispatchRequest(std::move(request), std::move(postHandler), false);
}

}  // namespace orvane
