#include "src/ServiceRequests/ServiceReaders.h"

#include <system_error>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

#include "async/CommonErrors.h"
#include "platform/Files.h"

namespace orvane {

std::optional<Data> QVDAVGetToFileReader::data() const {
  return _body.with([](const Body& body) { return body.whole; });
}

std::shared_ptr<const QVDataFromFile> QVDAVGetToFileReader::mappedData() const {
  return _body.with([](const Body& body) { return body.file; });
}

std::optional<std::string> QVDAVGetToFileReader::localPath() const {
  const auto file = mappedData();
  return file ? std::optional(file->localPath()) : std::nullopt;
}

void QVDAVGetToFileReader::requestReadResponseBody(OrvaneKitDAVRequest& request, const std::optional<Data>& chunk) {
  try {
    _body.with([&](Body& body) { chunk ? body.append(chunk->view(), _folder) : body.finish(); });
  } catch (const std::system_error& failure) {
    discard();
    request.setError(posixError(failure.code().value()));
  }
}

void QVDAVGetToFileReader::Body::append(std::string_view bytes, const std::string& folder) {
  const bool outgrowsMemory = inMemory.size() <= kLargestInMemory && inMemory.size() + bytes.size() > kLargestInMemory;
  if (!file && outgrowsMemory) openFileIn(folder);
  if (!file) {
    inMemory += bytes;
    return;
  }
  handle.write(std::exchange(inMemory, {}));
  handle.write(bytes);
}

void QVDAVGetToFileReader::Body::openFileIn(const std::string& folder) {
  try {
    TemporaryFile temporary = createTemporaryFile(folder, _tempFilePrefix());
    file = QVDataFromFile::dataWithLocalFile(std::move(temporary.path));
    handle = std::move(temporary.handle);
  } catch (const std::system_error&) {
    // Nothing is lost yet: the body stays in memory.
  }
}

void QVDAVGetToFileReader::Body::finish() {
  if (!file) {
    whole = Data(std::exchange(inMemory, {}));
    return;
  }
  handle.close();
  file->reinitialize();
  whole = Data(file);
}

}  // namespace orvane
