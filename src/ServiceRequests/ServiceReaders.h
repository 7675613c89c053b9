// The readers in which the service's requests keep a reply's body, whatever its status.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <OrvaneKit/DAVRequest/BodyReaders.h>

#include "src/ServiceRequests/QVDataFromFile.h"

namespace orvane {

/// The key of a request's information for its reader.
inline constexpr char QVDAVDataReaderInfo[] = "_QVDAVDataReaderInfo";

/// Keeps the body in memory.
class QVDAVDataReader final : public DAVCollectingReader {
 public:
  bool requestAcceptResponseWithHTTPStatusCode(OrvaneKitDAVRequest&, int) override { return true; }
};

/// Keeps the body in a temporary file once it has outgrown `kLargestInMemory`, and in memory when no file can be made.
/// It holds a descriptor only while it writes. When the file cannot be written, closed or mapped, the request fails in
/// `OrvaneKitTQPOSIXErrorDomain`. Any thread may ask for what it has.
class QVDAVGetToFileReader final : public DAVResponseBodyReader {
 public:
  /// Below this, a file costs more time than the transfer, and one of the mappings that the kernel rations.
  static constexpr std::size_t kLargestInMemory = 64 * 1024;

  explicit QVDAVGetToFileReader(std::string folder = kTemporaryFolder) : _folder(std::move(folder)) {}

  /// The body, which may be empty; none until all of it has come.
  std::optional<Data> data() const;

  /// The file, while the body is in one.
  std::shared_ptr<const QVDataFromFile> mappedData() const;
  std::optional<std::string> localPath() const;

  /// Drops what has come, and with it the file unless somebody holds the data.
  void discard() { _body.set({}); }

  bool requestAcceptResponseWithHTTPStatusCode(OrvaneKitDAVRequest&, int) override { return true; }
  void requestReadResponseBody(OrvaneKitDAVRequest& request, const std::optional<Data>& chunk) override;
  void requestWillStartAfresh(OrvaneKitDAVRequest&) override { discard(); }
  std::optional<Data> collectedBytes() const override { return mappedData() ? std::nullopt : data(); }

 private:
  struct Body {
    void append(std::string_view bytes, const std::string& folder);
    void openFileIn(const std::string& folder);
    void finish();

    std::string inMemory;
    std::shared_ptr<QVDataFromFile> file;
    FileHandle handle;
    std::optional<Data> whole;
  };

  const std::string _folder;
  Guarded<Body> _body;
};

}  // namespace orvane
