// The names that the WebDAV client puts on the wire, and the keys under which its requests keep things.
#pragma once

namespace orvane {

inline constexpr char OrvaneKitDAVAcceptEncodingHeader[] = "Accept-Encoding";
inline constexpr char OrvaneKitDAVAuthorizationHeader[] = "Authorization";
inline constexpr char OrvaneKitDAVClientIdHeader[] = "X-Client-Id";
inline constexpr char OrvaneKitDAVContentEncodingHeader[] = "Content-Encoding";
inline constexpr char OrvaneKitDAVContentLengthHeader[] = "Content-Length";
inline constexpr char OrvaneKitDAVContentTypeHeader[] = "Content-Type";
inline constexpr char OrvaneKitDAVCookieHeader[] = "Cookie";
inline constexpr char OrvaneKitDAVDepthHeader[] = "Depth";
inline constexpr char OrvaneKitDAVDestinationHeader[] = "Destination";
inline constexpr char OrvaneKitDAVIfHeader[] = "If";
inline constexpr char OrvaneKitDAVLocationHeader[] = "Location";
inline constexpr char OrvaneKitDAVLockTokenHeader[] = "Lock-Token";
inline constexpr char OrvaneKitDAVOverwriteHeader[] = "Overwrite";
inline constexpr char OrvaneKitDAVProxyAuthorizationHeader[] = "Proxy-Authorization";
inline constexpr char OrvaneKitDAVSourceIdHeader[] = "X-Source-Id";
inline constexpr char OrvaneKitDAVTimeoutHeader[] = "Timeout";
inline constexpr char OrvaneKitDAVTrustGroupHeader[] = "Wendle-Trust-Group";
inline constexpr char OrvaneKitDAVUserAgentHeader[] = "User-Agent";

/// Carries the real method of a request that travels as a POST.
inline constexpr char QVMethodHeader[] = "X-Webdav-Method";

/// Values of the "Depth" header (RFC 4918, 10.2).
inline constexpr char OrvaneKitDAVZeroDepth[] = "0";
inline constexpr char OrvaneKitDAVOneDepth[] = "1";
inline constexpr char OrvaneKitDAVInfiniteDepth[] = "infinity";

/// Methods of HTTP and of WebDAV.
inline constexpr char OrvaneKitDAVCopyMethod[] = "COPY";
inline constexpr char OrvaneKitDAVDeleteMethod[] = "DELETE";
inline constexpr char OrvaneKitDAVGetMethod[] = "GET";
inline constexpr char OrvaneKitDAVHeadMethod[] = "HEAD";
inline constexpr char OrvaneKitDAVLockMethod[] = "LOCK";
inline constexpr char OrvaneKitDAVMakeCollectionMethod[] = "MKCOL";
inline constexpr char OrvaneKitDAVMoveMethod[] = "MOVE";
inline constexpr char OrvaneKitDAVPostMethod[] = "POST";
inline constexpr char OrvaneKitDAVPropFindMethod[] = "PROPFIND";
inline constexpr char OrvaneKitDAVPropPatchMethod[] = "PROPPATCH";
inline constexpr char OrvaneKitDAVPutMethod[] = "PUT";
inline constexpr char OrvaneKitDAVUnlockMethod[] = "UNLOCK";

/// The service's own methods that this client knows of.
inline constexpr char OrvaneKitDAVCreateMethod[] = "QVCREATE";
inline constexpr char OrvaneKitDAVMakePathMethod[] = "QVMKPATH";

/// Keys of a request's information, for its readers and its results.
inline constexpr char OrvaneKit_DAVGetReaderInfo[] = "_DAVGetReaderInfo";
inline constexpr char OrvaneKit_DAVLockBodyReaderInfo[] = "_DAVLockBodyReaderInfo";
inline constexpr char OrvaneKit_DAVMembersInfo[] = "_DAVMembersInfo";
inline constexpr char OrvaneKit_DAVMultiStatusBodyReaderInfo[] = "_DAVMultiStatusBodyReaderInfo";
inline constexpr char OrvaneKit_DAVResourceInfosInfo[] = "_DAVResourceInfosInfo";

/// The key of a session's information for the owner of its locks.
inline constexpr char OrvaneKit_DAVLockOwnerInfo[] = "_DAVLockOwnerInfo";

/// The properties that a plain listing asks for.
inline constexpr const char* OrvaneKit_commonProperties[] = {"DAV:getlastmodified", "DAV:getcontentlength",
                                                             "DAV:getcontenttype",  "DAV:lockdiscovery",
                                                             "DAV:resourcetype",    "DAV:displayname"};

/// Notifications of a request: the reply's headers have come, a chunk of the reply was read, a chunk of the body was
/// sent. The last name is never posted.
inline constexpr char OrvaneKitDAVAcceptingHeadersNotification[] = "DAVAcceptingHeadersNotification";
inline constexpr char OrvaneKitDAVRequestReadDataNotification[] = "DAVRequestReadDataNotification";
inline constexpr char OrvaneKitDAVRequestPutDataNotification[] = "DAVRequestPutDataNotification";
inline constexpr char OrvaneKitDAVRequestCompletionNotification[] = "DAVRequestCompletionNotification";

/// Keys of their user information.
inline constexpr char OrvaneKitDAVResponseHTTPStatus[] = "DAVResponseHTTPStatus";
inline constexpr char OrvaneKitDAVResponseContentLength[] = "DAVResponseContentLength";
inline constexpr char OrvaneKitDAVResponseHeaders[] = "DAVResponseHeaders";
inline constexpr char OrvaneKitDAVResponseDataChunk[] = "DAVResponseDataChunk";
inline constexpr char OrvaneKitDAVResponseReadLength[] = "DAVResponseReadLength";
inline constexpr char OrvaneKitDAVRequestPutLength[] = "DAVRequestPutLength";
inline constexpr char OrvaneKitDAVRequestContentLength[] = "DAVRequestContentLength";

/// The marks that a request passes in each attempt.
inline constexpr int kDAVMarkStreamOpened = 1;
inline constexpr int kDAVMarkSendingBody = 2;
inline constexpr int kDAVMarkHeadersAccepted = 3;
inline constexpr int kDAVMarkReadingBody = 4;

}  // namespace orvane
