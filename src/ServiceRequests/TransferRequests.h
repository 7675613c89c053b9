// The service's requests that move the bytes of a resource. "RequestMaking.h" tells what they have in common.
#pragma once

#include <cstdint>

#include "src/ServiceRequests/RequestMaking.h"
#include "src/ServiceRequests/ServiceReaders.h"

namespace orvane {

/// The first and the last byte of a range. A range that ends before it starts, or at 2^63 or beyond, is a mistake.
struct ByteBounds {
  std::uint64_t rangeStart;
  std::uint64_t rangeEnd;
};

/// The text of an "If-Modified-Since".
inline std::optional<std::string> _strFromYXDate(const std::optional<Date>& date) {
  return date ? std::optional(date->httpText()) : std::nullopt;
}

/// Fetches a resource, or a range of it. Fails by `kReadRules`, save for the 304 that answers its condition, and with
/// `kDAVErrorUnexpectedStatus` when it gets a part in place of the whole, a part that is not the range, or a whole that
/// is more than the range.
class QVDAVGet : public OrvaneKitDAVRequest {
 public:
  QVDAVGet(DAVSessionRef session, EscapedURI uri);
  QVDAVGet(DAVSessionRef session, std::string_view path, std::optional<std::string> ifModifiedSince = std::nullopt,
           std::optional<ByteBounds> range = std::nullopt);

  static std::shared_ptr<QVDAVGet> getRequestWithSession(DAVSessionRef session, std::string_view path,
                                                         std::optional<std::string> ifModifiedSince = std::nullopt,
                                                         std::optional<ByteBounds> range = std::nullopt) {
    return requestIn<QVDAVGet>(std::move(session), path, std::move(ifModifiedSince), range);
  }

  /// The reply's body, whatever its status; none unless all of it has come. It outlives the request.
  std::optional<Data> data() override;

 protected:
  void finalizeOperation() override;
  void postOperation() override;

 private:
  const std::shared_ptr<QVDAVGetToFileReader> _reader;
  std::optional<ByteBounds> _range;
};

/// Fails by `kReadRules`.
class QVDAVHead : public OrvaneKitDAVRequest {
 public:
  QVDAVHead(DAVSessionRef session, std::string_view path)
      : OrvaneKitDAVRequest(std::move(session), OrvaneKitDAVHeadMethod, path) {}

  static std::shared_ptr<QVDAVHead> headRequestWithSession(DAVSessionRef session, std::string_view path) {
    return requestIn<QVDAVHead>(std::move(session), path);
  }

 protected:
  void finalizeOperation() override { mapStatus(kReadRules); }
};

/// Stores a resource, or a range of it, which the data must fill exactly. Fails by `kWriteRules`, and when tracked
/// also by a conflict.
class QVDAVPut : public OrvaneKitDAVRequest {
 public:
  QVDAVPut(DAVSessionRef session, Data data, std::string_view path, std::optional<ByteBounds> range, LockToken token);

  static std::shared_ptr<QVDAVPut> putRequestWithSession(DAVSessionRef session, Data data, std::string_view path,
                                                         std::optional<ByteBounds> range, LockToken token) {
    return requestIn<QVDAVPut>(std::move(session), std::move(data), path, range, std::move(token));
  }

  /// The file is read while it is sent. One that is missing or not regular is a mistake.
  static std::shared_ptr<QVDAVPut> putRequestWithSession(DAVSessionRef session, const std::string& file,
                                                         std::string_view path, LockToken token);

 protected:
  void finalizeOperation() override;
};

/// Has the server store the body of one resource as that of another. Fails like `QVDAVPut`.
class QVDAVPutFromRequest : public OrvaneKitDAVRequest {
 public:
  QVDAVPutFromRequest(DAVSessionRef session, std::string sourcePath, std::string_view destinationPath,
                      LockToken sourceToken, LockToken destinationToken);

 protected:
  void finalizeOperation() override;
};

/// Makes a resource, or without data a collection. It carries no properties: the service has no header for them.
/// Fails by `kWriteRules`.
class QVDAVCreate : public OrvaneKitDAVRequest {
 public:
  QVDAVCreate(DAVSessionRef session, std::optional<Data> data, std::string_view path);

  static std::shared_ptr<QVDAVCreate> qvCreateRequestWithSession(DAVSessionRef session, std::optional<Data> data,
                                                                 std::string_view path) {
    return requestIn<QVDAVCreate>(std::move(session), std::move(data), path);
  }

  /// The file is read while it is sent. One that is missing or not regular is a mistake.
  static std::shared_ptr<QVDAVCreate> qvCreateRequestWithSession(DAVSessionRef session, const std::string& file,
                                                                 std::string_view path);

 protected:
  void finalizeOperation() override { mapStatus(kWriteRules); }
};

/// Posts a body and keeps the reply's in memory. Fails as not found, and as not modified when it had no condition.
class QVDAVPost : public OrvaneKitDAVRequest {
 public:
  QVDAVPost(DAVSessionRef session, std::string_view path, std::optional<Data> data);

  static std::shared_ptr<QVDAVPost> postRequestWithSession(DAVSessionRef session, std::string_view path,
                                                           std::optional<Data> data) {
    return requestIn<QVDAVPost>(std::move(session), path, std::move(data));
  }

  /// The reply's body, whatever its status; none for an empty one.
  std::optional<Data> data() override;

 protected:
  void finalizeOperation() override;

 private:
  const std::shared_ptr<QVDAVDataReader> _reader;
};

}  // namespace orvane
