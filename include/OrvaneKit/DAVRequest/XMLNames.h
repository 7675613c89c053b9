// The full names of the XML elements that the library reads and writes: a namespace, then a local name.
#pragma once

#include <OrvaneKit/platform/ServiceHosts.h>

namespace orvane {

/// The namespaces that are registered from the start.
inline constexpr char OrvaneKitDAVWebDAVNameSpace[] = "DAV:";
inline constexpr char OrvaneKitTarvikWebDAVNameSpace[] = ORVANE_FILESYSTEM_NAMESPACE_URI;
inline constexpr char OrvaneKitDAVOrvaneKitNameSpace[] = ORVANE_NAMESPACE_URI;
inline constexpr char OrvaneKitDAVRequestInstructionNameSpace[] = ORVANE_SET_NAMESPACE_URI;

/// What a text node answers as its name.
inline constexpr char OrvaneKitDAVXMLTextNodeName[] = "#TEXT";

/// Requests and replies (RFC 4918, 14).
inline constexpr char OrvaneKitDAVXMLAllPropNodeName[] = "DAV:allprop";
inline constexpr char OrvaneKitDAVXMLCollectionNodeName[] = "DAV:collection";
inline constexpr char OrvaneKitDAVXMLHREFNodeName[] = "DAV:href";
inline constexpr char OrvaneKitDAVXMLMultiStatusNodeName[] = "DAV:multistatus";
inline constexpr char OrvaneKitDAVXMLPropNodeName[] = "DAV:prop";
inline constexpr char OrvaneKitDAVXMLPropertyUpdateNodeName[] = "DAV:propertyupdate";
inline constexpr char OrvaneKitDAVXMLPropFindNodeName[] = "DAV:propfind";
inline constexpr char OrvaneKitDAVXMLPropStatNodeName[] = "DAV:propstat";
inline constexpr char OrvaneKitDAVXMLRemoveNodeName[] = "DAV:remove";
inline constexpr char OrvaneKitDAVXMLResponseNodeName[] = "DAV:response";
inline constexpr char OrvaneKitDAVXMLResponseDescriptionNodeName[] = "DAV:responsedescription";
inline constexpr char OrvaneKitDAVXMLSetNodeName[] = "DAV:set";
inline constexpr char OrvaneKitDAVXMLStatusNodeName[] = "DAV:status";

/// Properties.
inline constexpr char OrvaneKitDAVXMLChildCountNodeName[] = "DAV:childcount";
inline constexpr char OrvaneKitDAVXMLCommentNodeName[] = "DAV:comment";
inline constexpr char OrvaneKitDAVXMLContentClassNodeName[] = "DAV:contentclass";
inline constexpr char OrvaneKitDAVXMLCreationDateNodeName[] = "DAV:creationdate";
inline constexpr char OrvaneKitDAVXMLDisplayNameNodeName[] = "DAV:displayname";
inline constexpr char OrvaneKitDAVXMLGetContentLengthNodeName[] = "DAV:getcontentlength";
inline constexpr char OrvaneKitDAVXMLGetContentTypeNodeName[] = "DAV:getcontenttype";
inline constexpr char OrvaneKitDAVXMLGetLastModifiedNodeName[] = "DAV:getlastmodified";
inline constexpr char OrvaneKitDAVXMLHasChildrenNodeName[] = "DAV:haschildren";
inline constexpr char OrvaneKitDAVXMLHasSubsNodeName[] = "DAV:hassubs";
inline constexpr char OrvaneKitDAVXMLIDNodeName[] = "DAV:id";
inline constexpr char OrvaneKitDAVXMLIsCollectionNodeName[] = "DAV:iscollection";
inline constexpr char OrvaneKitDAVXMLIsFolderNodeName[] = "DAV:isfolder";
inline constexpr char OrvaneKitDAVXMLIsHiddenNodeName[] = "DAV:ishidden";
inline constexpr char OrvaneKitDAVXMLIsReadOnlyNodeName[] = "DAV:isreadonly";
inline constexpr char OrvaneKitDAVXMLIsStructuredDocumentNodeName[] = "DAV:isstructureddocument";
inline constexpr char OrvaneKitDAVXMLLockDiscoveryNodeName[] = "DAV:lockdiscovery";
inline constexpr char OrvaneKitDAVXMLNoSubsNodeName[] = "DAV:nosubs";
inline constexpr char OrvaneKitDAVXMLObjectCountNodeName[] = "DAV:objectcount";
inline constexpr char OrvaneKitDAVXMLQuotaNodeName[] = "DAV:quota";
inline constexpr char OrvaneKitDAVXMLQuotaUsedNodeName[] = "DAV:quotaused";
inline constexpr char OrvaneKitDAVXMLResourceTypeNodeName[] = "DAV:resourcetype";
inline constexpr char OrvaneKitDAVXMLSupportedLockNodeName[] = "DAV:supportedlock";
inline constexpr char OrvaneKitDAVXMLUIDNodeName[] = "DAV:uid";
inline constexpr char OrvaneKitDAVXMLVisibleCountNodeName[] = "DAV:visiblecount";
inline constexpr char DAVXMLTarvikDoubleHeaderNodeName[] = ORVANE_FILESYSTEM_NAMESPACE_URI "tarvikdoubleheader";

/// Access control (RFC 3744, 5.5).
inline constexpr char DAVXMLGetACLNodeName[] = "DAV:acl";
inline constexpr char OrvaneKitDAVACLInfo[] = "DAV:acl";
inline constexpr char OrvaneKitDAVACEInfo[] = "DAV:ace";
inline constexpr char OrvaneKitDAVACEGrantsInfo[] = "DAV:grant";
inline constexpr char OrvaneKitDAVPrincipalInfo[] = "DAV:principal";
inline constexpr char OrvaneKitDAVPrivilegeInfo[] = "DAV:privilege";
inline constexpr char OrvaneKitDAVXMLGetDenyNode[] = "DAV:deny";
inline constexpr char OrvaneKitDAVXMLGetReadPrivilegeNode[] = "DAV:read";
inline constexpr char OrvaneKitDAVXMLGetWritePrivilegeNode[] = "DAV:write";
inline constexpr char OrvaneKitDAVXMLAllNodeName[] = "DAV:all";
inline constexpr char OrvaneKitDAVXMLGrantNodeName[] = "DAV:grant";
inline constexpr char OrvaneKitDAVXMLInheritedNodeName[] = "DAV:inherited";
inline constexpr char OrvaneKitDAVXMLProtectedNodeName[] = "DAV:protected";

/// The service's additions to access control.
inline constexpr char DAVXMLInheritanceTypeNode[] = ORVANE_NAMESPACE_URI "inheritance-type";
inline constexpr char DAVXMLGPSNode[] = ORVANE_NAMESPACE_URI "granted-privilege-set";
inline constexpr char DAVXMLACRSNode[] = ORVANE_NAMESPACE_URI "access-control-resource-set";
inline constexpr char DAVXMLAccessModeNode[] = ORVANE_NAMESPACE_URI "access-mode";
inline constexpr char DAVXMLGetReadExternalPrivilegeNode[] = ORVANE_NAMESPACE_URI "read-external";
inline constexpr char DAVXMLGetReadCommentsPrivilegeNode[] = ORVANE_NAMESPACE_URI "comment-read";
inline constexpr char DAVXMLGetWriteCommentsPrivilegeNode[] = ORVANE_NAMESPACE_URI "comment-write";
inline constexpr char DAVXMLGetCreateCommentsPrivilegeNode[] = ORVANE_NAMESPACE_URI "comment-write-create";
inline constexpr char DAVXMLGetModifyCommentsPrivilegeNode[] = ORVANE_NAMESPACE_URI "comment-write-modify";
inline constexpr char DAVXMLGetDeleteCommentsPrivilegeNode[] = ORVANE_NAMESPACE_URI "comment-write-delete";

/// Names that carry an attribute, which is written as it stands.
inline constexpr char DAVXMLGetACLWithInheritanceNodeName[] = "DAV:acl include=\"inheritance-type\"";
inline constexpr char DAVXMLResetACLForAllChildrenNodeName[] =
    ORVANE_NAMESPACE_URI "access-control-resource-set scope=\"descendants-only\"";

/// Batch requests.
inline constexpr char OrvaneKitDAVRISetNode[] = ORVANE_SET_NAMESPACE_URI "request-instructions-set";
inline constexpr char OrvaneKitDAVRINode[] = ORVANE_SET_NAMESPACE_URI "request-instructions";
inline constexpr char OrvaneKitDAVRIActionNode[] = ORVANE_SET_NAMESPACE_URI "action";
inline constexpr char OrvaneKitDAVRIHrefNode[] = ORVANE_SET_NAMESPACE_URI "href";
inline constexpr char OrvaneKitDAVRISuccessCodesNode[] = ORVANE_SET_NAMESPACE_URI "success-codes";

}  // namespace orvane
