#include "src/TrackingCache/QVChangesRequest.h"

#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/TrackingCache/QVTrackingCache.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStatus.h"
#include "src/TrackingCache/QVTruthQuery.h"

namespace orvane {

struct QVChangesRequest::Answers {
  /// The tracked paths under which whatever the entries do not name is gone: those with a feed, and those not found.
  Set completePaths;

  /// Without a feed nothing is deleted. A host that is not the tracking service finds no path at all, and an
  /// application that took its word might delete its own copies.
  bool hasFeed = false;

  /// A feed shows that its path exists, but need not have an entry for it. So what the store knows of these paths goes
  /// in front of the entries, where any word of the server's holds over it.
  Array survivors;

  Array entries;

  /// What the store knew of each of the complete paths when the server was asked.
  Dictionary basis;
};

QVChangesRequest::QVChangesRequest(std::shared_ptr<QVVelloxSession> disk,
                                   std::shared_ptr<QVTrackingCache> trackingCache)
    : OrvaneKitDAVRequest(disk->_sessionData()), _disk(std::move(disk)), _trackingCache(std::move(trackingCache)) {}

void QVChangesRequest::dispatch() {
  if (hasEnded()) return;
  try {
    refresh();
  } catch (const Exception& failure) {
    setError(generalError(failure.what()));
  }
  endOperationWithError(error());
}

void QVChangesRequest::refresh() {
  const Set paths = _trackingCache->trackedPaths();
  std::optional<Array> changes;
  // Applied after a newer one, a feed would report what was made in between as removed. So when another refresh has
  // overtaken this one, the server is asked again.
  while (!changes) {
    Answers answers;
    for (const std::string& path : paths) {
      if (!ask(path, answers)) return;
    }
    answers.entries.insert(answers.entries.begin(), answers.survivors.begin(), answers.survivors.end());
    changes = answers.hasFeed ? _trackingCache->refreshPaths(answers.completePaths, answers.entries, answers.basis)
                              : _trackingCache->changesForTrackedPaths();
  }
  _changes = std::move(*changes);
  if (!paths.empty()) setHttpStatusCode(kStatusOK);
}

bool QVChangesRequest::ask(const std::string& path, Answers& answers) {
  const std::optional<Dictionary> known = _trackingCache->infoForResourceAtPath(path);
  const auto query = QVTruthQuery::create(*_disk, _disk->_velloxPathForURI(path), known.value_or(Dictionary()));
  if (!query) {
    setDAVError(kDAVErrorGeneral);
    return false;
  }
  query->syncFor(*this);
  if (hasEnded() || abortIfRequested()) return false;

  const bool isNotFound = query->httpStatusCode() == kStatusNotFound;
  if (query->error() && !isNotFound) {
    setHttpStatusCode(query->httpStatusCode());
    setError(query->error());
    return false;
  }
  if (query->wasNotModified()) return true;

  answers.completePaths.insert(path);
  answers.basis.set(path, known ? Value(*known) : Value(Null()));
  if (isNotFound) return true;

  answers.hasFeed = true;
  if (known) answers.survivors.emplace_back(*known);
  answers.entries.insert(answers.entries.end(), query->result().begin(), query->result().end());
  return true;
}

}  // namespace orvane
