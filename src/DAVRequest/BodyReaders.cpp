#include <algorithm>
#include <limits>
#include <system_error>

#include <OrvaneKit/DAVRequest/BodyReaders.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>
#include <OrvaneKit/platform/Exception.h>

#include "async/CommonErrors.h"
#include "platform/Text.h"
#include "src/DAVRequest/ReplyValues.h"

namespace orvane {
namespace {

template <typename FileAction>
void failRequestUnless(OrvaneKitDAVRequest& request, const FileAction& action) {
  try {
    action();
  } catch (const std::system_error& failure) {
    request.setError(posixError(failure.code().value()));
  }
}

/// RFC 4918, 10.7.
int secondsOfTimeout(std::string_view timeout) {
  constexpr std::string_view kPrefix = "Second-";
  if (!timeout.starts_with(kPrefix)) return timeout == "Infinite" ? 0 : -1;
  const std::int64_t seconds = leadingInteger(timeout.substr(kPrefix.size())).value_or(0);
  return static_cast<int>(std::clamp<std::int64_t>(seconds, -1, std::numeric_limits<int>::max()));
}

}  // namespace

std::optional<Data> DAVCollectingReader::data() const {
  return _body.with([](const Body& body) { return body.growing.empty() ? body.whole : Data(body.growing); });
}

void DAVCollectingReader::requestReadResponseBody(OrvaneKitDAVRequest& request, const std::optional<Data>& chunk) {
  if (chunk) {
    _body.with([&](Body& body) { body.growing += chunk->view(); });
    return;
  }

  const Data whole = _body.with([](Body& body) {
    if (!body.growing.empty()) body.whole = Data(std::exchange(body.growing, {}));
    return body.whole.value_or(Data());
  });
  bodyHasEnded(request, whole.view());
}

OrvaneKit_DAVGetToFileReader::OrvaneKit_DAVGetToFileReader(std::shared_ptr<FileHandle> fileHandle)
    : _fileHandle(std::move(fileHandle)) {
  if (!_fileHandle) throw InvalidArgumentException("A download needs a file handle");
}

void OrvaneKit_DAVGetToFileReader::requestReadResponseBody(OrvaneKitDAVRequest& request,
                                                           const std::optional<Data>& chunk) {
  failRequestUnless(request, [&] {
    if (!chunk) return _fileHandle->close();
    _fileHandle->write(chunk->view());
    _written += chunk->size();
  });
}

void OrvaneKit_DAVGetToFileReader::requestWillStartAfresh(OrvaneKitDAVRequest& request) {
  if (_written == 0) return;
  // Counted back from here, since a handle that appends has no telling offset before its first write.
  failRequestUnless(request, [&] { _fileHandle->truncate(_fileHandle->offset() - std::exchange(_written, 0)); });
}

void OrvaneKit_DAVLockBodyReader::bodyHasEnded(OrvaneKitDAVRequest&, std::string_view body) {
  const OrvaneKitDAVXMLTree tree(body);
  if (!tree.root() || tree.root()->name() != OrvaneKitDAVXMLPropNodeName) return;
  _hasReadProperties.set(true);

  const OrvaneKitDAVXMLNode* discovery = tree.root()->simpleTraverseWithPath(OrvaneKitDAVXMLLockDiscoveryNodeName);
  const std::optional<ActiveLock> lock = discovery ? activeLockIn(*discovery) : std::nullopt;
  if (!lock) return;

  _lockToken.set(lock->token);
  if (lock->timeout) _timeout.set(secondsOfTimeout(trim(lock->timeout->textContent())));
}

}  // namespace orvane
