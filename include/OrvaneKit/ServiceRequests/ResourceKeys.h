// What the storage session tells of a resource: the keys of its information, and the properties that it asks for.
#pragma once

#include <span>

#include <OrvaneKit/DAVRequest/XMLNames.h>
#include <OrvaneKit/Support/SharedKeys.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

// A resource's information is a dictionary with these keys and `kQVIsCollection`. It always has the first two; any
// other is there when the server has reported a usable value.

inline constexpr char kQVURI[] = "URI";                             ///< The path on the owner's disk.
inline constexpr char kQVDisplayName[] = "DAV:displayname";         ///< Else the path's last component.
inline constexpr char kQVContentLength[] = "DAV:getcontentlength";  ///< An integer.
inline constexpr char kQVContentType[] = "DAV:getcontenttype";      ///< Without its parameters.
inline constexpr char kQVLastModified[] = "DAV:getlastmodified";    ///< A date.
inline constexpr char kQVDateCreated[] = "DAV:creationdate";        ///< A date.
inline constexpr char kQVIsLocked[] = "IsLocked";                   ///< A boolean.
inline constexpr char kQVLockToken[] = "LockToken";
inline constexpr char kQVLockOwner[] = "LockOwner";
inline constexpr char kQVLockTimeout[] = "LockTimeout";         ///< Seconds, as a real.
inline constexpr char kQVACL[] = "ACL";                         ///< Arrays of access entries, by principal.
inline constexpr char kQVGPSPrivilegeInfo[] = "GPS Privilege";  ///< An array of one entry that grants.

/// The file-system metadata that is stored beside a file's contents, as the server's text.
inline constexpr char kQVTarvikDoubleHeader[] = ORVANE_FILESYSTEM_NAMESPACE_URI "tarvikdoubleheader";

/// The keys of the quota. Both are integers, and -1 when the server has not told.
inline constexpr char kQVVelloxQuotaInBytes[] = "DAV:quota";
inline constexpr char kQVVelloxSpaceUsedInBytes[] = "DAV:quotaused";

/// Sets of properties to ask for.
inline constexpr const char* _basicAttributes[] = {kQVLastModified, kQVContentLength};
inline constexpr const char* _extendedAttributes[] = {kQVLastModified,
                                                      kQVContentLength,
                                                      kQVContentType,
                                                      OrvaneKitDAVXMLLockDiscoveryNodeName,
                                                      OrvaneKitDAVXMLResourceTypeNodeName,
                                                      kQVDisplayName};
inline constexpr const char* _aclAttributes[] = {DAVXMLGetACLWithInheritanceNodeName};
inline constexpr const char* _gpsAttributes[] = {DAVXMLGPSNode};

/// Such a set in the form that the calls take.
inline Array attributeList(std::span<const char* const> names) { return {names.begin(), names.end()}; }

}  // namespace orvane
