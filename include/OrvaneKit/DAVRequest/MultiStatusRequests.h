// Additions to `OrvaneKitDAVRequest` for the methods that a multistatus answers, PROPFIND and PROPPATCH among them.
//
// The factories answer a null pointer when there is no session or the URL makes none. Whatever writes a body throws
// `InvalidArgumentException` for text that XML cannot carry: control characters, and bytes that are not UTF-8.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVMultiStatusBodyReader.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>

namespace orvane {

using DAVPropFindResponses = std::vector<std::shared_ptr<const OrvaneKitDAVPropFindResponse>>;

/// Gives `request` a multistatus reader, which it keeps under `OrvaneKit_DAVMultiStatusBodyReaderInfo`.
ORVANE_EXPORT void _initReaderWithClass(OrvaneKitDAVRequest& request, DAVResponseClass makeResponse = responseClass<>);

/// What that reader has read, in the reply's order; empty before the body has ended, and without such a reader.
ORVANE_EXPORT DAVResponses responses(const OrvaneKitDAVRequest& request);

/// The paths of those responses, or only of those with `status`.
ORVANE_EXPORT std::vector<std::string> responsePaths(const OrvaneKitDAVRequest& request,
                                                     std::optional<int> status = std::nullopt);

/// The responses to a PROPFIND or a PROPPATCH.
ORVANE_EXPORT DAVPropFindResponses propFindResponses(const OrvaneKitDAVRequest& request);

/// Those that tell of what lies inside the requested collection. A hidden member's name begins with ".".
ORVANE_EXPORT DAVPropFindResponses memberResponses(const OrvaneKitDAVRequest& request, bool showHidden = true);

ORVANE_EXPORT std::shared_ptr<OrvaneKitDAVRequest> multiStatusRequestWithSession(
    std::shared_ptr<OrvaneKitDAVSession> session, std::string method, std::string_view path,
    DAVResponseClass makeResponse = responseClass<>);
ORVANE_EXPORT std::shared_ptr<OrvaneKitDAVRequest> multiStatusRequestWithURL(
    const URL& url, std::string method, DAVResponseClass makeResponse = responseClass<>);

// PROPFIND (RFC 4918, 9.1).

/// Keys of a property that is asked for with attributes: its name, and a list of texts that are written as they stand.
inline constexpr char kPropFindPropertyTagName[] = "PropFind Property Tag Name";
inline constexpr char kPropFindPropertyTagAttributes[] = "PropFind Property Tag Attributes";

/// Gives a PROPFIND its reader, headers and body. Each of `properties` is a full name, a local name in "DAV:", or a
/// dictionary with the keys above. None asks for all properties. `makeResponse` makes `OrvaneKitDAVPropFindResponse`s.
ORVANE_EXPORT void _initForPropFindWithDepth(
    OrvaneKitDAVRequest& request, std::string depth, const std::optional<Array>& properties,
    DAVResponseClass makeResponse = responseClass<OrvaneKitDAVPropFindResponse>);

ORVANE_EXPORT std::shared_ptr<OrvaneKitDAVRequest> propFindRequestWithSession(
    std::shared_ptr<OrvaneKitDAVSession> session, std::string depth, std::string_view path,
    const std::optional<Array>& properties = std::nullopt);
ORVANE_EXPORT std::shared_ptr<OrvaneKitDAVRequest> propFindRequestWithURL(
    const URL& url, std::string depth, const std::optional<Array>& properties = std::nullopt);

// PROPPATCH (RFC 4918, 9.2). The responses tell how each property has fared.

/// Gives a PROPPATCH its reader, header and body. `patch` maps full names to what the properties are to hold: text, a
/// shared `OrvaneKitDAVXMLNode`, or a list of those. Throws `InvalidArgumentException` for a name without a namespace.
ORVANE_EXPORT void _initForPropPatchWithPatchDict(OrvaneKitDAVRequest& request, const Dictionary& patch,
                                                  const std::vector<std::string>& deletions);

ORVANE_EXPORT std::shared_ptr<OrvaneKitDAVRequest> propPatchRequestWithSession(
    std::shared_ptr<OrvaneKitDAVSession> session, std::string_view path, const Dictionary& patch,
    const std::vector<std::string>& deletions = {});
ORVANE_EXPORT std::shared_ptr<OrvaneKitDAVRequest> propPatchRequestWithURL(
    const URL& url, const Dictionary& patch, const std::vector<std::string>& deletions = {});

}  // namespace orvane
