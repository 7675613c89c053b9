#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/DAVRequest/BodyReaders.h>
#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>

namespace orvane {

using DAVResponses = std::vector<std::shared_ptr<const OrvaneKitDAVMultiStatusResponse>>;

/// Reads the body of a 207 or a 424 into responses, each as soon as it has come. A 207 whose body does not parse fails
/// the request with `kDAVErrorGeneral`, however many responses came before the fault; only a method other than PROPFIND
/// may be answered by an empty one. A new attempt of the request is read afresh. The body's bytes themselves (`data`)
/// are kept only while debug logging is on, for the log.
class ORVANE_EXPORT OrvaneKitDAVMultiStatusBodyReader : public DAVCollectingReader {
 public:
  explicit OrvaneKitDAVMultiStatusBodyReader(DAVResponseClass makeResponse = responseClass<>);
  ~OrvaneKitDAVMultiStatusBodyReader() override;

  static std::shared_ptr<OrvaneKitDAVMultiStatusBodyReader> multiStatusBodyReaderWithResponseClass(
      DAVResponseClass makeResponse) {
    return std::make_shared<OrvaneKitDAVMultiStatusBodyReader>(makeResponse);
  }
  static std::shared_ptr<OrvaneKitDAVMultiStatusBodyReader> multiStatusBodyReader() {
    return multiStatusBodyReaderWithResponseClass(responseClass<>);
  }
  static std::shared_ptr<OrvaneKitDAVMultiStatusBodyReader> propFindBodyReader() {
    return multiStatusBodyReaderWithResponseClass(responseClass<OrvaneKitDAVPropFindResponse>);
  }

  /// In the reply's order; empty until the body has ended. Any thread may ask.
  DAVResponses responses() const { return _responses.get(); }

  bool requestAcceptResponseWithHTTPStatusCode(OrvaneKitDAVRequest&, int status) override {
    return status == 207 || status == 424;
  }

  /// The full name of the latest body's root element, once that body has ended; empty when it was no well-formed
  /// document, and none when no byte of it came.
  std::optional<std::string> rootName() const { return _rootName.get(); }

  /// Whether what has come is a whole document with at least one response. Asked once no more can come, it ends the
  /// parse.
  bool holdsWholeBody() const override;

  void requestReadResponseBody(OrvaneKitDAVRequest& request, const std::optional<Data>& chunk) override;
  void requestWillStartAfresh(OrvaneKitDAVRequest& request) override;

 private:
  struct Parsing;

  void bodyHasEnded(OrvaneKitDAVRequest& request, std::string_view body) override;

  const DAVResponseClass _responseClass;
  Guarded<DAVResponses> _responses;
  Guarded<std::optional<std::string>> _rootName;
  std::unique_ptr<Parsing> _parsing;  // Of the body that is coming; only the request's thread touches it.
};

}  // namespace orvane
