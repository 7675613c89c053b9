#include "src/TrackingCache/QVTruthQuery.h"

#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/HTTPStatus.h"
#include "platform/Text.h"
#include "src/DAVRequest/RequestPieces.h"
#include "src/TrackingCache/QVTruthFeed.h"
#include "src/TrackingCache/ResourceVersion.h"

namespace orvane {
namespace {

constexpr char TRUTH_QUERY_STRING[] = "webdav-method=TRUTHGET&sortkey=href&synchronize=true&feedfmt=atom";

constexpr DAVStatusRule kFeed{kStatusOK, kDAVSuccess};
constexpr DAVStatusRule kStillCurrent{kStatusNotModified, kDAVSuccess};

std::string entityTagOf(const ResourceVersion& version) {
  return concat("\"<", version.guid.description(), ',', static_cast<std::uint64_t>(version.content.integerValue()), ',',
                static_cast<std::uint64_t>(version.properties.integerValue()), ">\"");
}

}  // namespace

QVTruthQuery::QVTruthQuery(DAVSessionRef session, std::string_view path, const Dictionary& qualifiers)
    : OrvaneKitDAVRequest(std::move(session), OrvaneKitDAVGetMethod, path),
      _reader(attachReader<OrvaneKit_DAVGetReader>(*this, OrvaneKit_DAVGetReaderInfo)) {
  if (const auto version = ResourceVersion::in(qualifiers)) setHeader(kIfNoneMatchHeader, entityTagOf(*version));
  const std::string depth = qualifiers.contains(kQVDepth) ? qualifiers[kQVDepth].description() : kQVDepthInfinity;
  setQueryString(concat(TRUTH_QUERY_STRING, "&depth=", OrvaneKitstringByURLQuoting(depth)));
  setHeader(OrvaneKitDAVAcceptEncodingHeader, kGzipCoding);
}

std::shared_ptr<QVTruthQuery> QVTruthQuery::create(QVVelloxSession& disk, std::string_view path,
                                                   const Dictionary& qualifiers) {
  return requestIn<QVTruthQuery>(disk._trackingSession(), path, qualifiers);
}

bool QVTruthQuery::wasNotModified() const { return httpStatusCode() == kStatusNotModified; }

void QVTruthQuery::finalizeOperation() {
  if (!mapStatus({kFeed, kStillCurrent, kForbidden, kNotFound}, kDAVErrorUnexpectedStatus) || wasNotModified()) return;
  std::optional<Array> entries = QVTruthFeed(decodedBody().value_or(Data()).view()).resources();
  if (!entries) return setDAVError(kDAVErrorGeneral);
  _entries = std::move(*entries);
}

// A feed that broke off on the way is no whole feed either. An abort and a time-out stay what they are.
void QVTruthQuery::postOperation() {
  const auto failure = error();
  if (failure && httpStatusCode() == kStatusOK && failure->domain() != OrvaneKitTQErrorDomain) {
    setDAVError(kDAVErrorGeneral);
  }
}

std::optional<Data> QVTruthQuery::decodedBody() const {
  std::optional<Data> body = _reader->data();
  if (!body) body = _responseData();
  const bool isPacked = body && responseHeader(OrvaneKitDAVContentEncodingHeader) == kGzipCoding;
  return isPacked ? QVUtilities::_gunzipData(*body) : body;
}

}  // namespace orvane
