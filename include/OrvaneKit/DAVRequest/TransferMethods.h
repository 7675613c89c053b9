// The requests that move the bytes of a resource. `DAVMethodRequest` tells what they have in common.
#pragma once

#include <memory>
#include <optional>

#include <OrvaneKit/DAVRequest/BodyReaders.h>
#include <OrvaneKit/DAVRequest/DAVMethodRequest.h>

namespace orvane {

/// Fetches a resource into memory. Succeeds with 200; fails as not modified, forbidden or not found.
class ORVANE_EXPORT OrvaneKitDAVGet : public DAVMethodRequest {
 public:
  OrvaneKitDAVGet(Session session, DAVResource resource);

  static std::shared_ptr<OrvaneKitDAVGet> getRequestWithURL(const URL& url) { return withURL<OrvaneKitDAVGet>(url); }
  static std::shared_ptr<OrvaneKitDAVGet> getRequestWithSession(Session session, DAVResource resource) {
    return withSession<OrvaneKitDAVGet>(std::move(session), std::move(resource));
  }

  /// None for an empty body.
  std::optional<Data> data() override { return keptOrSimulated(_reader->data()); }

 protected:
  void finalizeOperation() override;

 private:
  const std::shared_ptr<OrvaneKit_DAVGetReader> _reader;
};

/// Asks for the status and headers of a resource. It does so with a GET, so the body comes along.
class ORVANE_EXPORT OrvaneKitDAVHead : public OrvaneKitDAVGet {
 public:
  using OrvaneKitDAVGet::OrvaneKitDAVGet;

  static std::shared_ptr<OrvaneKitDAVHead> headRequestWithURL(const URL& url) { return withURL<OrvaneKitDAVHead>(url); }
  static std::shared_ptr<OrvaneKitDAVHead> headRequestWithSession(Session session, DAVResource resource) {
    return withSession<OrvaneKitDAVHead>(std::move(session), std::move(resource));
  }
};

/// Fetches a resource into a file, from the handle's offset on, and closes the handle once all of it has come. It ends
/// like `OrvaneKitDAVGet`, or with the system's error when the file cannot be written; what was written stays.
class ORVANE_EXPORT OrvaneKitDAVGetToFile : public DAVMethodRequest {
 public:
  OrvaneKitDAVGetToFile(Session session, DAVResource resource, std::shared_ptr<FileHandle> fileHandle);

  static std::shared_ptr<OrvaneKitDAVGetToFile> getRequestWithURL(const URL& url,
                                                                  std::shared_ptr<FileHandle> fileHandle) {
    return withURL<OrvaneKitDAVGetToFile>(url, std::move(fileHandle));
  }
  static std::shared_ptr<OrvaneKitDAVGetToFile> getRequestWithSession(Session session, DAVResource resource,
                                                                      std::shared_ptr<FileHandle> fileHandle) {
    return withSession<OrvaneKitDAVGetToFile>(std::move(session), std::move(resource), std::move(fileHandle));
  }

 protected:
  void finalizeOperation() override;
};

/// Stores a resource. Succeeds with 200, 201 or 204; fails as forbidden, not found, in conflict or locked.
class ORVANE_EXPORT OrvaneKitDAVPut : public DAVMethodRequest {
 public:
  OrvaneKitDAVPut(Session session, DAVResource resource, Data body);

  static std::shared_ptr<OrvaneKitDAVPut> putRequestWithURL(const URL& url, Data body) {
    return withURL<OrvaneKitDAVPut>(url, std::move(body));
  }
  static std::shared_ptr<OrvaneKitDAVPut> putRequestWithSession(Session session, DAVResource resource, Data body) {
    return withSession<OrvaneKitDAVPut>(std::move(session), std::move(resource), std::move(body));
  }

 protected:
  void finalizeOperation() override;
};

/// Posts a body and keeps the reply's. Succeeds with 200; fails as not found.
class ORVANE_EXPORT OrvaneKitDAVPost : public DAVMethodRequest {
 public:
  OrvaneKitDAVPost(Session session, DAVResource resource, Data body);

  static std::shared_ptr<OrvaneKitDAVPost> postRequestWithURL(const URL& url, Data body) {
    return withURL<OrvaneKitDAVPost>(url, std::move(body));
  }
  static std::shared_ptr<OrvaneKitDAVPost> postRequestWithSession(Session session, DAVResource resource, Data body) {
    return withSession<OrvaneKitDAVPost>(std::move(session), std::move(resource), std::move(body));
  }

  /// The reply's body; none for an empty one.
  std::optional<Data> data() override { return keptOrSimulated(_reader->data()); }

 protected:
  void finalizeOperation() override;

 private:
  const std::shared_ptr<OrvaneKit_DAVGetReader> _reader;
};

}  // namespace orvane
