// The error domains of the WebDAV client and of the service, with their codes.
#pragma once

namespace orvane {

/// Errors of WebDAV requests.
inline constexpr char OrvaneKitDAVErrorDomain[] = "DAVErrorDomain";
inline constexpr int kDAVErrorGeneral = 1;  ///< No usable URL, message or reply.
inline constexpr int kDAVErrorRedirectRefused = 2;
inline constexpr int kDAVErrorAuthentication = 3;
inline constexpr int kDAVErrorProxyAuthentication = 4;
inline constexpr int kDAVErrorNotFound = 10;          ///< 404
inline constexpr int kDAVErrorForbidden = 11;         ///< 403
inline constexpr int kDAVErrorLocked = 12;            ///< 423
inline constexpr int kDAVErrorFailedDependency = 13;  ///< 424, or a 207 that reports a failure.
inline constexpr int kDAVErrorConflict = 14;          ///< 409
inline constexpr int kDAVErrorNotModified = 20;       ///< 304
inline constexpr int kDAVErrorUnexpectedStatus = 30;

/// For applications; no error of the library lies in these two.
inline constexpr char OrvaneKitDAVHTTPErrorDomain[] = "DAVHTTPErrorDomain";
inline constexpr char DAVPlexorHTTPErrorDomain[] = "DAVPlexorHTTPErrorDomain";

/// Faults of the XML-RPC services and of the comments service. The code is the fault's.
inline constexpr char DAVXMLRPCDomain[] = "DAVXMLRPCDomain";
inline constexpr char kQVCommentsErrorDomain[] = "QVCommentsErrorDomain";

/// Errors whose code is one of the error types below.
inline constexpr char kQVGeneralErrorDomain[] = "QVGeneralErrorDomain";
inline constexpr char kQVTrackingErrorDomain[] = "QVTrackingErrorDomain";

/// The error types, by which `QVTransaction::errorType` sums up why a transaction failed.
inline constexpr int kQVErrorNone = -1;
inline constexpr int kQVErrorGeneral = 100;
inline constexpr int kQVErrorNotAuthorized = 101;
inline constexpr int kQVErrorOverQuota = 102;
/// The host's name could not be resolved (`OrvaneKitTQNetDBErrorDomain`), or the system failed the connection with one
/// of its network errors (`OrvaneKitTQPOSIXErrorDomain`). A connection that breaks once the reply has begun, a reply
/// that cannot be read, and silence beyond the time-out are `kQVErrorGeneral`.
inline constexpr int kQVErrorNetwork = 103;
inline constexpr int kQVErrorNotFound = 104;
inline constexpr int kQVErrorServiceFault = 105;           ///< The XML-RPC fault 502.
inline constexpr int kQVErrorSomePathsFailed = 109;        ///< The transaction's result tells which, and why.
inline constexpr int kQVErrorUnacknowledgedChanges = 110;  ///< A tracked resource was changed elsewhere.
inline constexpr int kQVErrorLockRequired = 111;           ///< A tracked resource must be locked for writing.

}  // namespace orvane
