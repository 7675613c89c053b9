// What the debug log shows of requests and replies. It never shows a password.
#include <algorithm>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/Support/QVFileData.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/URLAdditions.h>

#include "platform/Log.h"
#include "platform/Text.h"
#include "src/DAVRequest/RequestPieces.h"

namespace orvane {
namespace {

constexpr char kRequestBodyOmitted[] = "<REQUEST-BODY-OMITTED>\n";
constexpr char kResponseBodyOmitted[] = "<RESPONSE-BODY-OMITTED>\n";

// There are many ways to escape a password, but all leave its runs of letters and digits as they are, in their order.
bool mayHold(std::string_view text, std::string_view password) {
  // Each search begins where the last run ended, so the runs must follow one another in the text.
  // For the password "ab-12", the text "x=ab%2D12" has "ab" at 2 and "12" at 7 and counts as
  // holding it, while "x=12ab" does not. A password of punctuation alone has no run to look for,
  // so any text counts.
  std::size_t position = 0;
  for (auto run = password.begin(); run != password.end();) {
    const auto end = std::find_if_not(run, password.end(), isAlphanumeric);
    const std::string_view letters(run, end);
    position = text.find(letters, position);
    if (position == std::string_view::npos) return false;
    position += letters.size();
    run = std::find_if(end, password.end(), isAlphanumeric);
  }
  // An empty password skips the loop, and no text counts as holding it.
  return !password.empty();
}

bool speaksOfPassword(std::string_view text) { return lowercase(text).find("password") != std::string::npos; }

// A change made by the masking is the sign of a password, so the test and the mask agree on what a
// URL with a password is.
bool holdsURLWithPassword(std::string_view text) { return withURLPasswordsMasked(text) != text; }

bool mayBeSecret(std::string_view text, std::string_view password) {
  return mayHold(text, password) || speaksOfPassword(text) || holdsURLWithPassword(text);
}

// None for a body that must not be shown.
std::optional<std::string_view> bodyText(const Data& body, std::string_view password) {
  if (body.storageAs<QVFileData>()) return std::nullopt;
  // The result points into `body`, so the caller must keep that body while it uses the text. An
  // empty or binary body gives "" and not none: the log then shows a blank body, not the
  // placeholder.
  const std::string_view text = body.view();
  if (text.empty() || text.find('\0') != std::string_view::npos || !isValidUTF8(text)) return "";
  if (mayBeSecret(text, password)) return std::nullopt;
  return text;
}

std::string headersText(const HTTPHeaders& headers, std::string_view password) {
  Dictionary shown;
  for (const auto& [name, value] : headers.masked()) {
    // This comes on top of `masked()`: a header is hidden for its name alone, or for what its
    // value holds.
    const bool isSecret = speaksOfPassword(name) || mayBeSecret(value, password);
    shown.set(name, isSecret ? kMaskedSecret : value);
  }
  return Value(std::move(shown)).description();
}

std::string urlText(const URL& url, std::string_view password) {
  const std::string text = OrvaneKitURLWithoutPassword(url).text();
  const bool hasSecretQuery = url.query() && !bodyText(Data(*url.query()), password);
  return hasSecretQuery ? concat(text.substr(0, text.find('?')), '?', kMaskedSecret) : text;
}

void dump(std::string_view kind, const OrvaneKitDAVRequest& request, std::string_view firstLine,
          std::string_view headers, std::string_view body) {
  // The address is the same in both dumps of a request, which lets a reader of the log pair a
  // reply with its request.
  logLine("\n\n", kind, " (", pointerText(&request), "): ", firstLine, '\n', headers, "\n\n", body, "\n\n");
}

}  // namespace

void OrvaneKitDAVRequest::dumpRequest() const {
  if (!QVUtilities::_doDebugLogging()) return;
  const std::string secret = password().value_or("");
  const Data body = requestBodyData().value_or(Data());
  const bool isOmitted = _carriesSecrets || _method == OrvaneKitDAVPutMethod;
  dump("REQUEST", *this, concat(_method, ' ', urlText(_requestMessage->url, secret)),
       headersText(_requestMessage->headers, secret),
       isOmitted ? kRequestBodyOmitted : bodyText(body, secret).value_or(kRequestBodyOmitted));
}

void OrvaneKitDAVRequest::dumpResponse() const {
  if (!_responseMessage || !QVUtilities::_doDebugLogging()) return;
  // The body of a GET is left out, unless the URL has "TRUTHGET" in it; then it is judged like the
  // body of other methods.
  const bool isDownload =
      _method == OrvaneKitDAVGetMethod && _requestMessage->url.text().find("TRUTHGET") == std::string::npos;
  const bool isOmitted = _carriesSecrets || isDownload;

  Data body;
  // The first accepting reader that has collected bytes supplies the body. With an omitted body,
  // no reader is asked.
  for (const auto& reader : acceptingReaders()) {
    if (!isOmitted && body.empty()) body = reader->collectedBytes().value_or(Data());
  }
  const std::string secret = password().value_or("");
  dump("RESPONSE", *this, _responseMessage->statusLine, headersText(_responseMessage->headers, secret),
       isOmitted ? kResponseBodyOmitted : bodyText(body, secret).value_or(kResponseBodyOmitted));
}

}  // namespace orvane
