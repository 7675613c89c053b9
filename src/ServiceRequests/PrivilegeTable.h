// How each privilege is written in an access list and in a granted-privilege set.
#pragma once

#include <string_view>

#include <OrvaneKit/DAVRequest/XMLNames.h>
#include <OrvaneKit/ServiceRequests/Privileges.h>

namespace orvane {

/// The inheritance types of an access entry.
inline constexpr char DAVXMLInheritedInfo[] = "inherited";
inline constexpr char DAVXMLInheritedOnlyInfo[] = "inherited-only";
inline constexpr char DAVXMLInheritedInternalInfo[] = "inherited-internal";
inline constexpr char DAVXMLNonInheritedInfo[] = "non-inherited";

/// One privilege. An empty field stands for "none".
struct Privilege {
  std::string_view name;
  std::string_view element;  ///< In an access list.
  std::string_view grantInheritance;
  std::string_view denyInheritance;  ///< None for one that only its inheritance type tells from the one that covers it.
  std::string_view grantedElement;   ///< In a granted-privilege set.
  std::string_view coveredBy;
};

/// In the order in which they are reported.
inline constexpr Privilege kPrivileges[] = {
    {kQVRead,
     OrvaneKitDAVXMLGetReadPrivilegeNode,
     DAVXMLInheritedInfo,
     DAVXMLInheritedInfo,
     OrvaneKitDAVXMLGetReadPrivilegeNode,
     {}},
    {kQVReadChildren,
     OrvaneKitDAVXMLGetReadPrivilegeNode,
     DAVXMLInheritedOnlyInfo,
     {},
     ORVANE_NAMESPACE_URI "child-read",
     kQVRead},
    {kQVWrite,
     OrvaneKitDAVXMLGetWritePrivilegeNode,
     DAVXMLInheritedInfo,
     DAVXMLInheritedInfo,
     OrvaneKitDAVXMLGetWritePrivilegeNode,
     {}},
    {kQVModify,
     OrvaneKitDAVXMLGetWritePrivilegeNode,
     DAVXMLInheritedInternalInfo,
     {},
     ORVANE_NAMESPACE_URI "child-write",
     kQVWrite},
    {kQVDiscover, DAVXMLGetReadExternalPrivilegeNode, {}, DAVXMLNonInheritedInfo, {}, kQVRead},
    {kQVReadComments,
     DAVXMLGetReadCommentsPrivilegeNode,
     DAVXMLInheritedInfo,
     DAVXMLInheritedInfo,
     DAVXMLGetReadCommentsPrivilegeNode,
     {}},
    {kQVWriteComments,
     DAVXMLGetWriteCommentsPrivilegeNode,
     DAVXMLInheritedInfo,
     DAVXMLInheritedInfo,
     DAVXMLGetWriteCommentsPrivilegeNode,
     {}},
    {kQVCreateComments, DAVXMLGetCreateCommentsPrivilegeNode, DAVXMLInheritedInternalInfo, DAVXMLInheritedInfo,
     DAVXMLGetCreateCommentsPrivilegeNode, kQVWriteComments},
    {kQVModifyComments, DAVXMLGetModifyCommentsPrivilegeNode, DAVXMLInheritedInternalInfo, DAVXMLInheritedInfo,
     DAVXMLGetModifyCommentsPrivilegeNode, kQVWriteComments},
    {kQVDeleteComments, DAVXMLGetDeleteCommentsPrivilegeNode, DAVXMLInheritedInternalInfo, DAVXMLInheritedInfo,
     DAVXMLGetDeleteCommentsPrivilegeNode, kQVWriteComments},
};

}  // namespace orvane
