// What a request adds to the message that its session has begun: its own headers, and its body.
#include <cerrno>
#include <system_error>
#include <utility>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/Support/QVFileData.h>
#include <OrvaneKit/platform/FileHandle.h>

#include "async/CommonErrors.h"
#include "platform/HTTPStream.h"
#include "platform/Text.h"

namespace orvane {

/// The attempts of a request share one descriptor: by the time of a later one, the path may name another file.
struct DAVBodyFile {
  explicit DAVBodyFile(const std::string& localPath)
      : path(localPath), handle(FileHandle::open(localPath, FileHandle::Mode::read)) {}

  const std::string path;
  FileHandle handle;
};

namespace {

bool grantsAccess(std::string_view header) {
  return equalsIgnoringCase(header, OrvaneKitDAVAuthorizationHeader) ||
         equalsIgnoringCase(header, OrvaneKitDAVCookieHeader) || equalsIgnoringCase(header, OrvaneKitDAVIfHeader);
}

std::uint64_t lengthOf(const Data& body) {
  // A file that could not be loaded looks empty, and must not replace a resource as such.
  const auto* file = body.storageAs<QVFileData>();
  return file && body.empty() ? static_cast<std::uint64_t>(file->_lengthFromFileSystem()) : body.size();
}

// The file is read and not mapped: a mapping would stay in memory, and bring a signal when the file shrinks.
std::optional<OrvaneKitTQError> readFromFile(HTTPBodySource& source, const QVFileData& measured,
                                             std::weak_ptr<DAVBodyFile>& openFile) {
  try {
    std::shared_ptr<DAVBodyFile> file = openFile.lock();
    if (!file || file->path != measured.localPath()) {
      openFile = file = std::make_shared<DAVBodyFile>(measured.localPath());
    }
    // A file that was saved anew while the request waited would go up cut to its old length.
    if (std::cmp_not_equal(file->handle.size(), measured._lengthFromFileSystem())) {
      return posixError(EIO);
    }
    source.read = [file](std::uint64_t position, std::span<char> buffer) {
      return file->handle.readAt(position, buffer);
    };
    return std::nullopt;
  } catch (const std::system_error& failure) {
    // Callers know contents that cannot be had by this code; the description has the real reason.
    return OrvaneKitTQError(OrvaneKitTQPOSIXErrorDomain, ENOMEM,
                            {{OrvaneKitTQLocalizedDescriptionKey, failure.what()}});
  }
}

std::optional<OrvaneKitTQError> readFromBody(HTTPBodySource& source, const Data& body,
                                             std::weak_ptr<DAVBodyFile>& openFile) {
  if (source.length > lengthOf(body)) return davError(kDAVErrorGeneral);
  if (const auto* file = body.storageAs<QVFileData>()) return readFromFile(source, *file, openFile);
  source.read = HTTPBodySource::withData(body).read;
  return std::nullopt;
}

}  // namespace

OrvaneKitDAVRequest::Failure OrvaneKitDAVRequest::newStreamWithRequestMessage(std::unique_ptr<HTTPStream>& stream,
                                                                              HTTPRequestMessage message) {
  const bool isTrusted = !requestRedirected() || _session->trusts(message.url);
  for (const auto& [name, value] : requestHeaders()) {
    if (isTrusted || !grantsAccess(name)) message.headers.set(name, value.asString());
  }
  if (!message.isWellFormed()) return davError(kDAVErrorGeneral);

  const std::optional<Data> body = requestBodyData();
  const std::int64_t wanted = _wantedLength;
  const std::int64_t length = !body ? 0 : wanted < 0 ? static_cast<std::int64_t>(lengthOf(*body)) : wanted;
  _requestLength = length > 0 ? length : -1;

  std::optional<HTTPBodySource> source;
  if (length > 0) {
    source = HTTPBodySource{.length = static_cast<std::uint64_t>(length)};
    if (Failure failure = readFromBody(*source, *body, _bodyFile)) return failure;
    message.headers.set(OrvaneKitDAVContentLengthHeader, concat(length));
  }
  stream = std::make_unique<HTTPStream>(std::move(message), std::move(source));
  // Every sending is one of the request's attempts, which it counts and shows in the debug log.
  stream->setResendsOnDeadConnection(false);
  return std::nullopt;
}

}  // namespace orvane
