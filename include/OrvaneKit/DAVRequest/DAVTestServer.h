#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/DAVRequest/DAVTestResource.h>
#include <OrvaneKit/platform/HTTPMessage.h>

namespace orvane {

/// An answer of the in-memory server.
class ORVANE_EXPORT DAVTestResponse {
 public:
  explicit DAVTestResponse(int status, std::optional<Data> data = {}, Dictionary headers = {})
      : _status(status), _data(std::move(data)), _headers(std::move(headers)) {}

  static DAVTestResponse davTestResponseWithStatus(int status, std::optional<Data> data, Dictionary headers) {
    return DAVTestResponse(status, std::move(data), std::move(headers));
  }

  int status() const { return _status; }
  const std::optional<Data>& data() const { return _data; }

  /// "X-Guid", "X-Version" and "X-PropertiesVersion" of the resource concerned; the last two are numbers.
  const Dictionary& headers() const { return _headers; }

 private:
  int _status;
  std::optional<Data> _data;
  Dictionary _headers;
};

/// A WebDAV server that keeps its resources in memory, for tests. A request reaches it only through its own
/// `_issueRequestUsingMockServer`. Any thread may call it; the actions run one after the other.
///
/// Paths are escaped, as in a request line. Conditions come from the header "X-If" and a lock's token from
/// "Lock-Token". Every success is a 200, and every refusal a status: 404, 405, 409, 412 or 423.
class ORVANE_EXPORT DAVTestServer {
 public:
  /// The one that answers the requests of this process.
  static DAVTestServer& sharedServer();

  /// Picks one of the calls below by `method`, in any case; none for a method that the server does not know. A GET
  /// with a query is a truth query.
  std::optional<DAVTestResponse> performAction(std::string_view method, std::string_view path,
                                               std::optional<Data> data = {}, const HTTPHeaders& headers = {});

  DAVTestResponse putData(std::optional<Data> data, std::string_view path, const HTTPHeaders& headers);
  DAVTestResponse getDataFromPath(std::string_view path, const HTTPHeaders& headers);
  DAVTestResponse deletePath(std::string_view path, const HTTPHeaders& headers);
  DAVTestResponse lockPath(std::string_view path, const HTTPHeaders& headers);
  DAVTestResponse unlockPath(std::string_view path, const HTTPHeaders& headers);

  /// Neither replaces anything, and after a refusal every resource is where it was.
  DAVTestResponse movePath(std::string_view path, std::string_view destination, const HTTPHeaders& headers);
  DAVTestResponse copyPath(std::string_view path, std::string_view destination, const HTTPHeaders& headers);

  DAVTestResponse makeCollectionAtPath(std::string_view path, const HTTPHeaders& headers);

  /// Makes the collections above it as well.
  DAVTestResponse makeCollectionsAtPath(std::string_view path, const HTTPHeaders& headers);

  /// An Atom feed (RFC 4287) of the resource and of all below it.
  DAVTestResponse issueTruthQueryForPath(std::string_view path, const HTTPHeaders& headers);

  /// Use the tree only while no action runs.
  const std::shared_ptr<DAVTestCollection>& root() const { return _root; }

  std::string description() const;

 private:
  /// Answers 404 when nothing is at `path`, 412 when the conditions fail, and else what `action` answers.
  template <typename Action>
  DAVTestResponse withResource(std::string_view path, const HTTPHeaders& headers, Action action);

  mutable std::mutex _mutex;  // Guards the tree.
  const std::shared_ptr<DAVTestCollection> _root = DAVTestCollection::collectionWithName("");
};

}  // namespace orvane
