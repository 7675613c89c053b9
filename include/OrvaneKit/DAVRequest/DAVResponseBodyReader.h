#pragma once

#include <optional>

#include <OrvaneKit/platform/Data.h>

namespace orvane {

class OrvaneKitDAVRequest;

/// Consumes the body of a reply. It is called on the thread that runs the request, and stops the request by setting
/// the request's error, which it may do in any call.
class ORVANE_EXPORT DAVResponseBodyReader {
 public:
  virtual ~DAVResponseBodyReader() = default;

  /// The next chunk of a body that the reader has accepted; none, once, when all of that body has come.
  virtual void requestReadResponseBody(OrvaneKitDAVRequest& request, const std::optional<Data>& chunk) = 0;

  /// Asked when an attempt's headers have come: whether the reader wants the body. Redirects and challenges are
  /// never offered.
  virtual bool requestAcceptResponseWithHTTPStatusCode(OrvaneKitDAVRequest& request, int status) = 0;

  /// A new attempt follows one whose body the reader has accepted. It forgets what it got, or else sets an error.
  virtual void requestWillStartAfresh(OrvaneKitDAVRequest& /*request*/) {}

  /// Asked when an accepted body breaks off: whether what has come is whole all the same. After a yes from one reader
  /// the body ends as usual; else no reader is told of an end.
  virtual bool holdsWholeBody() const { return false; }

  /// What the reader holds in memory, for the debug log.
  virtual std::optional<Data> collectedBytes() const { return std::nullopt; }
};

}  // namespace orvane
