// Turning a response to a PROPFIND into the information that the storage session hands out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>

namespace orvane {

/// The properties of status 200, under the keys of "ResourceKeys.h". With `keepUnmapped`, every other one is there
/// under its full name, as the `_rawData` inside it. None when an access entry has no principal to be filed under.
std::optional<Dictionary> _getQVProperties(const OrvaneKitDAVPropFindResponse& response,
                                           std::optional<std::string_view> path, bool keepUnmapped);

/// The node as markup, but with full names in place of prefixes, and with its text unescaped.
std::string _rawData(const OrvaneKitDAVXMLNode& node);

/// What lies between the first ">" and the last "<"; all of `markup` when there is no such pair.
std::string_view _stripOuterTags(std::string_view markup);

}  // namespace orvane
