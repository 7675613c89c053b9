#include "src/ServiceRequests/TransferRequests.h"

#include <algorithm>
#include <utility>

#include <OrvaneKit/Support/QVFileData.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/HTTPStatus.h"
#include "platform/HTTPSyntax.h"
#include "platform/Text.h"

namespace orvane {
namespace {

constexpr char kIfModifiedSince[] = "If-Modified-Since";
constexpr char kRange[] = "Range";
constexpr char kContentRange[] = "Content-Range";

constexpr char kRangedRead[] = "-[QVVelloxSession getDataAtPath:ifModifiedSince:withByteRange:";
constexpr char kRangedWrite[] = "-[QVVelloxSession putData:toPath:withByteRange:";

/// "100-199" (RFC 9110, 14.1.2). A server that cannot read a range may act on the whole resource instead.
std::string rangeText(ByteBounds range, std::string_view call) {
  if (range.rangeEnd < range.rangeStart) refuseRequest(concat(call, " rangeEnd is before rangeStart"));
  if (!std::in_range<std::int64_t>(range.rangeEnd)) refuseRequest(concat(call, " rangeEnd is too large"));
  return concat(range.rangeStart, '-', range.rangeEnd);
}

Data contentsOf(const std::string& file, std::string_view call) {
  auto contents = QVFileData::dataWithLocalFile(file);
  if (!contents) refuseRequest(concat(call, " path '", file, "' invalid"));
  return Data(std::move(contents));
}

bool sendsHeader(const OrvaneKitDAVRequest& request, std::string_view name) {
  return findHeader(request.requestHeaders(), name) != nullptr;
}

bool isNotModifiedAsAsked(const OrvaneKitDAVRequest& request) {
  return request.httpStatusCode() == kStatusNotModified &&
         (sendsHeader(request, kIfModifiedSince) || sendsHeader(request, kIfNoneMatchHeader));
}

/// "bytes 100-199/1000", or with "*" for a length that the server does not know (RFC 9110, 14.4).
struct ContentRange {
  std::uint64_t first;
  std::uint64_t last;
  std::optional<std::uint64_t> completeLength;
};

std::optional<ContentRange> contentRangeIn(std::string_view text) {
  constexpr std::string_view kUnit = "bytes ";
  if (!equalsIgnoringCase(text.substr(0, kUnit.size()), kUnit)) return std::nullopt;
  text = trim(text.substr(kUnit.size()));
  const std::size_t slash = text.find('/');
  const std::size_t dash = text.find('-');
  if (slash == text.npos || dash > slash) return std::nullopt;

  const std::optional<std::uint64_t> first = httpDecimal(text.substr(0, dash));
  const std::optional<std::uint64_t> last = httpDecimal(text.substr(dash + 1, slash - dash - 1));
  const std::string_view complete = text.substr(slash + 1);
  const std::optional<std::uint64_t> completeLength = httpDecimal(complete);
  if (!first || !last || *last < *first || (complete != "*" && (!completeLength || *completeLength <= *last)))
    return std::nullopt;
  return ContentRange{*first, *last, completeLength};
}

/// A part stands for the range when it begins where the range does and ends where it does, or before that where the
/// resource ends or may end, since the server does not know its length, and when the body holds all of it.
bool isTheRange(const std::optional<ContentRange>& part, ByteBounds range, std::int64_t bodyLength) {
  if (!part || part->first != range.rangeStart || part->last > range.rangeEnd) return false;
  const bool endsAsAsked =
      part->last == range.rangeEnd || !part->completeLength || part->completeLength == part->last + 1;
  return endsAsAsked && bodyLength >= 0 && static_cast<std::uint64_t>(bodyLength) == part->last - part->first + 1;
}

bool mapTrackedPutConflict(OrvaneKitDAVRequest& request) {
  return mapTrackedConflict(request, {kStatusConflict, kStatusPreconditionFailed});
}

}  // namespace

QVDAVGet::QVDAVGet(DAVSessionRef session, EscapedURI uri)
    : OrvaneKitDAVRequest(std::move(session), OrvaneKitDAVGetMethod, std::move(uri)),
      _reader(attachReader<QVDAVGetToFileReader>(*this, QVDAVDataReaderInfo)) {}

QVDAVGet::QVDAVGet(DAVSessionRef session, std::string_view path, std::optional<std::string> ifModifiedSince,
                   std::optional<ByteBounds> range)
    : QVDAVGet(std::move(session), EscapedURI{OrvaneKitstringByURLQuoting(path)}) {
  if (ifModifiedSince) setHeader(kIfModifiedSince, std::move(*ifModifiedSince));
  if (range) setHeader(kRange, "bytes=" + rangeText(*range, kRangedRead));
  _range = range;
}

std::optional<Data> QVDAVGet::data() { return keptOrSimulated(_reader->data()); }

void QVDAVGet::finalizeOperation() {
  if (httpStatusCode() == kStatusPartialContent && !sendsHeader(*this, kRange))
    return setDAVError(kDAVErrorUnexpectedStatus);
  if (httpStatusCode() == kStatusPartialContent && _range &&
      !isTheRange(contentRangeIn(responseHeader(kContentRange).value_or("")), *_range, readLength()))
    return setDAVError(kDAVErrorUnexpectedStatus);
  // A server may pass over the range and send the whole resource (RFC 9110, 14.2). That stands for the range only when
  // it begins where the range does and ends before the range would.
  const auto wholeLength = static_cast<std::uint64_t>(std::max<std::int64_t>(readLength(), 0));
  if (httpStatusCode() == kStatusOK && _range && (_range->rangeStart > 0 || wholeLength > _range->rangeEnd + 1))
    return setDAVError(kDAVErrorUnexpectedStatus);
  if (!isNotModifiedAsAsked(*this)) mapStatus(kReadRules);
}

// A transaction that has failed may be kept for long, and must not keep half a file with it.
void QVDAVGet::postOperation() {
  if (!_reader->data()) _reader->discard();
}

QVDAVPut::QVDAVPut(DAVSessionRef session, Data data, std::string_view path, std::optional<ByteBounds> range,
                   LockToken token)
    : OrvaneKitDAVRequest(std::move(session), OrvaneKitDAVPutMethod, path) {
  if (range) {
    setHeader(kContentRange, concat("bytes ", rangeText(*range, kRangedWrite), "/*"));
    // Servers write all of the body from the range's start, over whatever follows its end.
    if (data.size() != range->rangeEnd - range->rangeStart + 1) {
      refuseRequest(concat(kRangedWrite, " the data is not as long as the range"));
    }
  }
  setRequestBodyWithData(std::move(data));
  grantWithPresentLockTokens(*this, {std::move(token)});
}

std::shared_ptr<QVDAVPut> QVDAVPut::putRequestWithSession(DAVSessionRef session, const std::string& file,
                                                          std::string_view path, LockToken token) {
  return putRequestWithSession(std::move(session), contentsOf(file, "-[QVVelloxSession putLocalFileAtPath:toPath:]"),
                               path, std::nullopt, std::move(token));
}

void QVDAVPut::finalizeOperation() {
  if (!mapTrackedPutConflict(*this)) mapStatus(kWriteRules);
}

QVDAVPutFromRequest::QVDAVPutFromRequest(DAVSessionRef session, std::string sourcePath,
                                         std::string_view destinationPath, LockToken sourceToken,
                                         LockToken destinationToken)
    : OrvaneKitDAVRequest(std::move(session), "QVPUTFROM", destinationPath) {
  setDoIncludeMethodHeader(true);
  grantWithPresentLockTokens(*this, {std::move(sourceToken), std::move(destinationToken)});
  setHeader("X-Source-Href", std::move(sourcePath));
}

void QVDAVPutFromRequest::finalizeOperation() {
  if (!mapTrackedPutConflict(*this)) mapStatus(kWriteRules);
}

QVDAVCreate::QVDAVCreate(DAVSessionRef session, std::optional<Data> data, std::string_view path)
    : OrvaneKitDAVRequest(std::move(session), OrvaneKitDAVCreateMethod, path) {
  setDoIncludeMethodHeader(true);
  setRequestBodyWithData(std::move(data));
}

std::shared_ptr<QVDAVCreate> QVDAVCreate::qvCreateRequestWithSession(DAVSessionRef session, const std::string& file,
                                                                     std::string_view path) {
  return qvCreateRequestWithSession(std::move(session),
                                    contentsOf(file, "-[QVVelloxSession _createLocalFileFromPath:atPath:]"), path);
}

QVDAVPost::QVDAVPost(DAVSessionRef session, std::string_view path, std::optional<Data> data)
    : OrvaneKitDAVRequest(std::move(session), OrvaneKitDAVPostMethod, path),
      _reader(attachReader<QVDAVDataReader>(*this, QVDAVDataReaderInfo)) {
  setRequestBodyWithData(std::move(data));
}

std::optional<Data> QVDAVPost::data() { return keptOrSimulated(_reader->data()); }

void QVDAVPost::finalizeOperation() {
  if (!isNotModifiedAsAsked(*this)) mapStatus({kNotModified, kNotFound});
}

}  // namespace orvane
