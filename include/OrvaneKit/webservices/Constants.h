// The names of the web-services core's protocols, properties and dictionary keys. All are compared as text.
#pragma once

#include <cstdint>

namespace orvane {

/// Protocols.
inline constexpr char QV_kWSXMLRPCProtocol[] = "XML-RPC";
inline constexpr char QV_kWSSOAP1999Protocol[] = "SOAP-1999";
inline constexpr char QV_kWSSOAP2001Protocol[] = "SOAP-2001";

/// Keys of a result dictionary. `QV_WSMethodResultIsFault` tells whether it holds a result or a fault.
inline constexpr char QV_kWSMethodInvocationResult[] = "/Result";
inline constexpr char kWSResultIsFault[] = "/QV_kWSResultIsFault";
inline constexpr char QV_kWSFaultCode[] = "/FaultCode";
inline constexpr char QV_kWSFaultString[] = "/FaultString";
inline constexpr char QV_kWSFaultExtra[] = "/FaultExtra";
inline constexpr char QV_kWSHTTPResponseMessage[] = "/QV_kWSHTTPResponseMessage";  ///< An `HTTPResponseMessage`.

/// A fault that is not the server's own has this string and this code. Its extra is a dictionary with the three keys.
inline constexpr char QV_kWSNetworkStreamFaultString[] = "/ZRStreamFault";
inline constexpr std::int32_t kWSTransportError = -65794;
inline constexpr char QV_kWSStreamErrorMessage[] = "msg";
inline constexpr char QV_kWSStreamErrorDomain[] = "domain";
inline constexpr char QV_kWSStreamErrorError[] = "error";

/// The domain and the errors of such an extra when the reply was unreadable (a body larger than 64 MiB is, as soon as
/// it shows) or did not come in time.
inline constexpr std::int32_t kWSErrorDomain = -1;
inline constexpr std::int32_t kWSParseError = -65795;
inline constexpr std::int32_t kWSTimeoutError = -65796;

/// Set to true as an invocation's property, each has its part of the exchange put into the result under the same key.
inline constexpr char QV_kWSDebugOutgoingHeaders[] = "/WSDebugOutHeaders";
inline constexpr char QV_kWSDebugOutgoingBody[] = "/WSDebugOutBody";
inline constexpr char QV_kWSDebugIncomingHeaders[] = "/WSDebugInHeaders";
inline constexpr char QV_kWSDebugIncomingBody[] = "/WSDebugInBody";

/// An invocation's time-out in whole seconds. Without one it waits as long as the connection lasts.
inline constexpr char QV_kWSMethodInvocationTimeoutValue[] = "QV_kWSMethodInvocationTimeoutValue";

/// An invocation's HTTP properties. It uses no proxy but the one that it is given here.
inline constexpr char QV_kWSHTTPExtraHeaders[] = "/WSHTTPExtraHeaders";          ///< A dictionary of header fields.
inline constexpr char QV_kWSHTTPProxy[] = "/WSHTTPProxy";                        ///< A URL, or its text.
inline constexpr char QV_kWSHTTPFollowsRedirects[] = "/WSHTTPFollowsRedirects";  ///< True by default.
inline constexpr char QV_kWSHTTPVersion[] = "/WSHTTPVersion";                    ///< "HTTP/1.1" by default.
inline constexpr char QV_kWSHTTPMessage[] = "/QV_kWSHTTPMessage";                ///< A shared `HTTPRequestMessage`.
inline constexpr char QV_kWSPostingMethod[] = "/WSPostingMethod";                ///< "POST" by default.

/// A property in which an application may keep credentials, and its keys. They are never sent, and the debug log
/// masks the password.
inline constexpr char QV_kWSAuthInfo[] = "/WSHTTPAuthInfo";
inline constexpr char QV_kWSAuthInfo_user[] = "username";
inline constexpr char QV_kWSAuthInfo_password[] = "password";
inline constexpr char QV_kWSAuthInfo_authScheme[] = "authScheme";
inline constexpr char QV_kWSAuthInfo_forProxy[] = "forProxy";

/// Keys with which a dictionary says how it is written. No key that starts with "/" is written as a member.
inline constexpr char QV_kWSRecordType[] = "/WSRecordType";
inline constexpr char QV_kWSRecordNamespaceURI[] = "/WSRecordNamespaceURI";
inline constexpr char QV_kWSRecordParameterOrder[] = "/WSRecordParamOrder";

/// Keys of the request dictionary that a server reads. It is also the context of the reply.
inline constexpr char kWSTextEncoding[] = "/WSTextEncoding";  ///< An `Encoding` as an integer.
inline constexpr char kWSMethodName[] = "/WSMethodName";
inline constexpr char kWSMethodParameters[] = "/WSMethodParameters";
inline constexpr char kWSMethodParameterOrder[] = "/WSMethodParameterOrder";
inline constexpr char kWSXMLRPCTopLevelExtensions[] = "/WSXMLRPCTopLevelExtensions";

/// SOAP properties, and the two values of the first.
inline constexpr char QV_kWSSOAPBodyEncodingStyle[] = "/WSSOAPBodyEncodingStyle";
inline constexpr char QV_kWSSOAPStyleRPC[] = "rpc";
inline constexpr char QV_kWSSOAPStyleDoc[] = "doc";
inline constexpr char QV_kWSSOAPMethodNamespaceURI[] = "/WSSOAPMethodNamespaceURI";
inline constexpr char QV_kWSSOAPMessageHeaders[] = "/WSHTTPMessageHeaders";
inline constexpr char QV_QV_kWSMethodInvocationResultParameterName[] = "/WSResultParamName";

/// The namespaces of the two SOAP flavours.
inline constexpr char QV_WS_SOAP_1999_SCHEMA_NAMESPACE[] = "http://www.w3.org/1999/XMLSchema";
inline constexpr char QV_WS_SOAP_1999_SCHEMA_INSTANCE_NAMESPACE[] = "http://www.w3.org/1999/XMLSchema-instance";
inline constexpr char QV_WS_SOAP_1999_ENCODING_NAMESPACE[] = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr char QV_WS_SOAP_1999_ENVELOPE_NAMESPACE[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char QV_WS_SOAP_2001_SCHEMA_NAMESPACE[] = "http://www.w3.org/2001/XMLSchema";
inline constexpr char QV_WS_SOAP_2001_SCHEMA_INSTANCE_NAMESPACE[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr auto& QV_WS_SOAP_2001_ENCODING_NAMESPACE = QV_WS_SOAP_1999_ENCODING_NAMESPACE;
inline constexpr auto& QV_WS_SOAP_2001_ENVELOPE_NAMESPACE = QV_WS_SOAP_1999_ENVELOPE_NAMESPACE;

}  // namespace orvane
