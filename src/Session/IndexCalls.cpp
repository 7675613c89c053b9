// The session's calls to the search index.
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "src/Comments/QVIndexRequest.h"
#include "src/ServiceRequests/RequestMaking.h"

namespace orvane {

QVTransactionRef QVVelloxSession::indexResourceAtPath(std::string_view path, const Dictionary& attributes) {
  return dispatchIndexRequest(indexRequest({{std::string(path), attributes}}, true), {std::string(path)});
}

QVTransactionRef QVVelloxSession::indexResourcesAtPathsWithAttributes(const Dictionary& attributesByPath) {
  Dictionary additions;
  for (const auto& [path, attributes] : attributesByPath) {
    additions.set(path, attributes.isNull() ? Value(Dictionary()) : attributes);
  }
  return dispatchIndexRequest(indexRequest(additions, false), additions.keys());
}

QVTransactionRef QVVelloxSession::unindexResourceAtPath(std::string_view path) {
  return dispatchIndexRequest(indexRequest({{std::string(path), Null()}}, true));
}

QVTransactionRef QVVelloxSession::unindexResourcesAtPaths(const Texts& paths) {
  Dictionary removals;
  for (const std::string& path : paths) removals.set(path, Null());
  return dispatchIndexRequest(indexRequest(removals, false));
}

QVVelloxSession::Operation QVVelloxSession::indexRequest(const Dictionary& attributesByPath, bool isSingular) {
  return unlessRefused(
      [&] { return std::make_shared<QVIndexRequest>(shared_from_this(), attributesByPath, isSingular); });
}

QVTransactionRef QVVelloxSession::dispatchIndexRequest(Operation request, const Texts& guardedPaths) {
  if (!request) return nullptr;
  std::vector<GuardedPath> guarded;
  for (const std::string& path : guardedPaths) guarded.push_back({path, _velloxPathForURI(path)});
  if (QVTransactionRef refusal = refusalOfWrite(request, guarded)) return refusal;

  auto transaction = newTransaction(std::move(request));
  transaction->_setPreHandler([self = shared_from_this()](QVTransaction&) { self->_checkIndexingPreAuth(); });
  return autoDispatch(std::move(transaction));
}

}  // namespace orvane
