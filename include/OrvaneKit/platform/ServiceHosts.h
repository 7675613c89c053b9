// Where the service lives, and the XML namespaces that it speaks.
#pragma once

#include <string>

#include <OrvaneKit/platform/Export.h>

/// Some of the namespaces as literals, so that the constant for a full name can be spelt as namespace and local name.
#define ORVANE_NAMESPACE_URI "http://vellox.orvane.example/ns/"
#define ORVANE_SET_NAMESPACE_URI ORVANE_NAMESPACE_URI "set/"
#define ORVANE_FILESYSTEM_NAMESPACE_URI ORVANE_NAMESPACE_URI "filesystem/"

namespace orvane {

/// Namespaces are names, not addresses: they stay the same whichever hosts a deployment uses.
inline constexpr char QVNamespaceURI[] = ORVANE_NAMESPACE_URI;
inline constexpr char QVSetNamespaceURI[] = ORVANE_SET_NAMESPACE_URI;
inline constexpr char QVFilesystemPropsNamespaceURI[] = ORVANE_FILESYSTEM_NAMESPACE_URI;
inline constexpr char QVSearchNamespaceURI[] = ORVANE_NAMESPACE_URI "search/";
inline constexpr char QVSearchInheritNamespaceURI[] = ORVANE_NAMESPACE_URI "search/inherit/";
inline constexpr char QVTruthFeedNamespaceURI[] = "urn:orvane:property";
inline constexpr char QVTestFeedNamespaceURI[] = ORVANE_NAMESPACE_URI "feed/";
inline constexpr char QVAnonymousNamespaceURI[] = "http://www.orvane.example/ns/anonymous/";

// Each of these answers the host name that the preferences hold under the key in its comment, or else a name under
// "orvane.example". Any thread may call them.

ORVANE_EXPORT std::string attachmentsHost();    ///< "quent.OrvaneKit.AttachmentsHost"
ORVANE_EXPORT std::string configurationHost();  ///< "quent.OrvaneKit.ConfigurationHost"
ORVANE_EXPORT std::string mainWebHost();        ///< "quent.OrvaneKit.MainWebHost"
ORVANE_EXPORT std::string publishingHost();     ///< "quent.OrvaneKit.PublishingHost"
ORVANE_EXPORT std::string reportingHost();      ///< "quent.OrvaneKit.ReportingHost"
ORVANE_EXPORT std::string storageHost();        ///< "quent.OrvaneKit.StorageHost"
ORVANE_EXPORT std::string webServicesHost();    ///< "quent.OrvaneKit.WebServicesHost"

}  // namespace orvane
