// Reading the properties that tell who may do what (RFC 3744, 5).
#pragma once

#include <optional>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNode.h>

namespace orvane {

/// The principal of a "DAV:ace": `kQVAllPrincipals`, or its href as written. None for any other kind of principal.
std::optional<std::string> principalOfEntry(const OrvaneKitDAVXMLNode& ace);

/// The value of `kQVACL` for a "DAV:acl"; none when one of its entries has no principal to be filed under.
std::optional<Dictionary> accessListIn(const OrvaneKitDAVXMLNode& acl);

/// The value of `kQVGPSPrivilegeInfo` for a granted-privilege set, without the privileges that others in it cover.
Array grantedPrivilegesIn(const OrvaneKitDAVXMLNode& set);

}  // namespace orvane
