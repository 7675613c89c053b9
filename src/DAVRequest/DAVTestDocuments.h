// What the in-memory server reads from headers and writes into its replies.
#pragma once

#include <memory>
#include <string_view>

#include <OrvaneKit/DAVRequest/DAVTestResource.h>

namespace orvane {

/// The conditions in a value such as "Not (<Guid:1234> <ContentVersion:2>)", for `meetsConditions`.
Dictionary _parseIfHeader(std::string_view header);

Dictionary _returnHeadersForResource(const DAVTestResource& resource);
Data _truthFeedForResource(const std::shared_ptr<DAVTestResource>& resource);
Data lockDiscoveryForToken(std::string_view token);

}  // namespace orvane
