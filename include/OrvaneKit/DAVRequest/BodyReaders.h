// Readers that keep the body of a reply in memory, write it to a file, or take a lock from it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/DAVRequest/DAVResponseBodyReader.h>
#include <OrvaneKit/platform/FileHandle.h>
#include <OrvaneKit/platform/Guarded.h>

namespace orvane {

/// Collects a body in memory. Subclasses say which statuses they accept.
class ORVANE_EXPORT DAVCollectingReader : public DAVResponseBodyReader {
 public:
  /// What the latest attempt has brought so far; none until a chunk has come. Any thread may ask.
  std::optional<Data> data() const;

  void requestReadResponseBody(OrvaneKitDAVRequest& request, const std::optional<Data>& chunk) override;
  void requestWillStartAfresh(OrvaneKitDAVRequest&) override { _body.set({}); }
  std::optional<Data> collectedBytes() const override { return data(); }

 protected:
  virtual void bodyHasEnded(OrvaneKitDAVRequest& /*request*/, std::string_view /*body*/) {}

 private:
  struct Body {
    std::string growing;
    std::optional<Data> whole;  // Takes over the bytes at the end.
  };

  Guarded<Body> _body;
};

/// Collects the body of a 200.
class ORVANE_EXPORT OrvaneKit_DAVGetReader : public DAVCollectingReader {
 public:
  bool requestAcceptResponseWithHTTPStatusCode(OrvaneKitDAVRequest&, int status) override { return status == 200; }
};

/// Writes the body of a 200 to a file, and closes the file at the body's end. Before a new attempt it cuts the file
/// back to where the download began. When any of this fails, so does the request, in `OrvaneKitTQPOSIXErrorDomain`.
class ORVANE_EXPORT OrvaneKit_DAVGetToFileReader : public DAVResponseBodyReader {
 public:
  /// Throws `InvalidArgumentException` for a null handle.
  explicit OrvaneKit_DAVGetToFileReader(std::shared_ptr<FileHandle> fileHandle);

  bool requestAcceptResponseWithHTTPStatusCode(OrvaneKitDAVRequest&, int status) override { return status == 200; }
  void requestReadResponseBody(OrvaneKitDAVRequest& request, const std::optional<Data>& chunk) override;
  void requestWillStartAfresh(OrvaneKitDAVRequest& request) override;

 private:
  const std::shared_ptr<FileHandle> _fileHandle;
  std::uint64_t _written = 0;
};

/// Reads the lock that a 200 or a 201 grants (RFC 4918, 9.10), from a body whose root is a "DAV:prop" alone. Any
/// thread may ask for it.
class ORVANE_EXPORT OrvaneKit_DAVLockBodyReader : public DAVCollectingReader {
 public:
  std::optional<std::string> lockToken() const { return _lockToken.get(); }

  /// In seconds. 0 when the lock has no end or the reply tells of none; -1 for a time-out of an unknown kind.
  int lockTimeout() const { return _timeout.get(); }

  /// Whether the body was an XML document whose root is a "DAV:prop", as the answer to a lock is (RFC 4918, 9.10.1).
  bool hasReadProperties() const { return _hasReadProperties.get(); }

  bool requestAcceptResponseWithHTTPStatusCode(OrvaneKitDAVRequest&, int status) override {
    return status == 200 || status == 201;
  }

 private:
  void bodyHasEnded(OrvaneKitDAVRequest& request, std::string_view body) override;

  Guarded<std::optional<std::string>> _lockToken;
  Guarded<int> _timeout;
  Guarded<bool> _hasReadProperties{false};
};

}  // namespace orvane
