// WSDL 1.1 descriptions of services. A description never changes, and any thread may ask it.
//
//     std::string error;
//     const auto description = QV_WSDescriptionCreateFromURL(*URL::parse("https://shop.example/orders.wsdl"), &error);
//     const WSDLText endpoint = QV_WSCopySOAPServicePortAddressLocation(description, "Orders", "OrdersPort");
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Value.h>
#include <OrvaneKit/platform/XMLNode.h>
#include <OrvaneKit/webservices/Types.h>

namespace orvane {

class QV_OpaqueQV_WSDescriptionRef;
using QV_WSDescriptionRef = std::shared_ptr<QV_OpaqueQV_WSDescriptionRef>;

using WSDLText = std::optional<std::string>;
using WSDLNames = std::optional<std::vector<std::string>>;
using WSDLTrees = std::optional<std::vector<XMLTree>>;

/// An action is one of these two, or the name of a fault.
inline constexpr char kWSInputAction[] = "__input";
inline constexpr char kWSOutputAction[] = "__output";

ORVANE_EXPORT ZRTypeID QV_WSDescriptionGetTypeID();

/// Both read a description with the schema that it imports, and block for at most a minute while they fetch. They
/// answer null on failure, with the reason in `error`. A document that is no description gives an empty one.
///
/// URLs are http, https or file URLs. What was fetched over HTTP cannot import a file, but supplied bytes can.
/// Fetches go through the proxies that the environment names.
ORVANE_EXPORT QV_WSDescriptionRef QV_WSDescriptionCreateFromXML(const Data& document, std::string* error = nullptr);
ORVANE_EXPORT QV_WSDescriptionRef QV_WSDescriptionCreateFromURL(const URL& url, std::string* error = nullptr);

/// For people to read: the handle's number of owners and the definition's name.
ORVANE_EXPORT std::string description(const QV_WSDescriptionRef& handle);

// The rest never fail: each answers none when the description, something that it names or the answer itself is missing.
// A name that is not found is looked up again without its prefix.

/// The `definitions` element, two of its attributes and its documentation.
ORVANE_EXPORT XMLTree QV_WSCopyDefinition(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLText QV_QV_WSCopyDefinitionName(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLText QV_QV_WSCopyDefinitionTargetNamespace(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLText QV_QV_WSCopyDefinitionDocumentation(const QV_WSDescriptionRef& description);

/// The `types` element, its schemas, its documentation and its other child elements.
ORVANE_EXPORT XMLTree QV_QV_WSCopyTypesTree(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLTrees QV_QV_WSCopyTypesSchemas(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLText QV_QV_WSCopyTypesDocumentation(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLTrees QV_QV_WSCopyTypesExtensions(const QV_WSDescriptionRef& description);

/// The namespaces in force at the `types` element, by prefix; the default one is under "__defaultNamespace".
ORVANE_EXPORT std::optional<Dictionary> QV_QV_WSCopyTypesEffectiveNamespace(const QV_WSDescriptionRef& description);

/// "namespace:name" for each named child of each schema. Both describe the schemas on the standard error stream, and
/// the second also the type called `typeName`.
ORVANE_EXPORT WSDLNames QV_QV_WSCopyTypeNames(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLNames QV_WSCopyType(const QV_WSDescriptionRef& description, std::string_view typeName);

/// The elements of each kind in document order, and their names in no particular order.
ORVANE_EXPORT WSDLTrees QV_WSCopyServices(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLNames QV_WSCopyServiceNames(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLTrees QV_WSCopyBindings(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLNames QV_WSCopyBindingNames(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLTrees QV_WSCopyPortTypes(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLNames QV_WSCopyPortTypeNames(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLTrees QV_WSCopyMessages(const QV_WSDescriptionRef& description);
ORVANE_EXPORT WSDLNames QV_WSCopyMessageNames(const QV_WSDescriptionRef& description);

/// A service.
ORVANE_EXPORT WSDLNames QV_WSCopyServicePortNames(const QV_WSDescriptionRef& description, std::string_view service);
ORVANE_EXPORT WSDLText QV_WSCopyServiceDocumentation(const QV_WSDescriptionRef& description, std::string_view service);
ORVANE_EXPORT WSDLTrees QV_WSCopyServiceExtensions(const QV_WSDescriptionRef& description, std::string_view service);

/// A port of a service. The name of its binding is as the document writes it.
ORVANE_EXPORT WSDLText QV_WSCopyServicePortDocumentation(const QV_WSDescriptionRef& description,
                                                         std::string_view service, std::string_view port);
ORVANE_EXPORT WSDLTrees QV_WSCopyServicePortExtensions(const QV_WSDescriptionRef& description, std::string_view service,
                                                       std::string_view port);
ORVANE_EXPORT WSDLText QV_WSCopyServicePortBindingName(const QV_WSDescriptionRef& description, std::string_view service,
                                                       std::string_view port);
ORVANE_EXPORT WSDLText QV_WSCopySOAPServicePortAddressLocation(const QV_WSDescriptionRef& description,
                                                               std::string_view service, std::string_view port);

/// A binding. Its type is the name of a port type, as the document writes it.
ORVANE_EXPORT WSDLNames QV_WSCopyBindingOperationNames(const QV_WSDescriptionRef& description,
                                                       std::string_view binding);
ORVANE_EXPORT WSDLText QV_WSCopyBindingDocumentation(const QV_WSDescriptionRef& description, std::string_view binding);
ORVANE_EXPORT WSDLTrees QV_WSCopyBindingExtensions(const QV_WSDescriptionRef& description, std::string_view binding);
ORVANE_EXPORT WSDLText QV_WSCopyBindingType(const QV_WSDescriptionRef& description, std::string_view binding);
ORVANE_EXPORT WSDLText QV_WSCopySOAPBindingStyle(const QV_WSDescriptionRef& description, std::string_view binding);
ORVANE_EXPORT WSDLText QV_WSCopySOAPBindingTransport(const QV_WSDescriptionRef& description, std::string_view binding);

/// An operation of a binding.
ORVANE_EXPORT WSDLNames QV_WSCopyBindingOperationFaultNames(const QV_WSDescriptionRef& description,
                                                            std::string_view binding, std::string_view operation);
ORVANE_EXPORT WSDLText QV_WSCopyBindingOperationDocumentation(const QV_WSDescriptionRef& description,
                                                              std::string_view binding, std::string_view operation);
ORVANE_EXPORT WSDLTrees QV_WSCopyBindingOperationExtensions(const QV_WSDescriptionRef& description,
                                                            std::string_view binding, std::string_view operation);
ORVANE_EXPORT WSDLText QV_WSCopySOAPBindingOperationSOAPAction(const QV_WSDescriptionRef& description,
                                                               std::string_view binding, std::string_view operation);
ORVANE_EXPORT WSDLText QV_WSCopySOAPBindingOperationStyle(const QV_WSDescriptionRef& description,
                                                          std::string_view binding, std::string_view operation);

/// An action of such an operation.
ORVANE_EXPORT WSDLText QV_WSCopyBindingOperationActionDocumentation(const QV_WSDescriptionRef& description,
                                                                    std::string_view binding,
                                                                    std::string_view operation,
                                                                    std::string_view action);
ORVANE_EXPORT WSDLTrees QV_WSCopyBindingOperationActionExtensions(const QV_WSDescriptionRef& description,
                                                                  std::string_view binding, std::string_view operation,
                                                                  std::string_view action);

/// The attributes of that action's SOAP `body` element, or else of its SOAP `fault` element.
ORVANE_EXPORT WSDLText QV_WSCopySOAPBindingOperationActionBodyPart(const QV_WSDescriptionRef& description,
                                                                   std::string_view binding, std::string_view operation,
                                                                   std::string_view action);
ORVANE_EXPORT WSDLText QV_WSCopySOAPBindingOperationActionBodyUse(const QV_WSDescriptionRef& description,
                                                                  std::string_view binding, std::string_view operation,
                                                                  std::string_view action);
ORVANE_EXPORT WSDLText QV_WSCopySOAPBindingOperationActionBodyEncodingStyle(const QV_WSDescriptionRef& description,
                                                                            std::string_view binding,
                                                                            std::string_view operation,
                                                                            std::string_view action);
ORVANE_EXPORT WSDLText QV_WSCopySOAPBindingOperationActionBodyNamespace(const QV_WSDescriptionRef& description,
                                                                        std::string_view binding,
                                                                        std::string_view operation,
                                                                        std::string_view action);

/// A port type.
ORVANE_EXPORT WSDLNames QV_WSCopyPortTypeOperationNames(const QV_WSDescriptionRef& description,
                                                        std::string_view portType);
ORVANE_EXPORT WSDLText QV_WSCopyPortTypeDocumentation(const QV_WSDescriptionRef& description,
                                                      std::string_view portType);

/// An operation of a port type. A fault without a name has the empty one.
ORVANE_EXPORT WSDLNames QV_WSCopyPortTypeOperationFaultNames(const QV_WSDescriptionRef& description,
                                                             std::string_view portType, std::string_view operation);
ORVANE_EXPORT WSDLText QV_WSCopyPortTypeOperationDocumentation(const QV_WSDescriptionRef& description,
                                                               std::string_view portType, std::string_view operation);

/// An action of such an operation. The name of its message is as the document writes it.
ORVANE_EXPORT WSDLText QV_WSCopyPortTypeOperationActionDocumentation(const QV_WSDescriptionRef& description,
                                                                     std::string_view portType,
                                                                     std::string_view operation,
                                                                     std::string_view action);
ORVANE_EXPORT WSDLText QV_WSCopyPortTypeOperationActionMessage(const QV_WSDescriptionRef& description,
                                                               std::string_view portType, std::string_view operation,
                                                               std::string_view action);
ORVANE_EXPORT WSDLText QV_WSCopyPortTypeOperationActionName(const QV_WSDescriptionRef& description,
                                                            std::string_view portType, std::string_view operation,
                                                            std::string_view action);

/// A message. Its parts come in document order, with "_" in place of the punctuation in their names.
ORVANE_EXPORT WSDLNames QV_WSCopyMessagePartNames(const QV_WSDescriptionRef& description, std::string_view message);
ORVANE_EXPORT WSDLText QV_WSCopyMessageDocumentation(const QV_WSDescriptionRef& description, std::string_view message);

/// A part's type or element as "namespace|name"; as the document writes it when its prefix is not declared.
ORVANE_EXPORT WSDLText QV_WSCopyMessagePartNameType(const QV_WSDescriptionRef& description, std::string_view message,
                                                    std::string_view part);
ORVANE_EXPORT WSDLText QV_WSCopyMessagePartNameElement(const QV_WSDescriptionRef& description, std::string_view message,
                                                       std::string_view part);

/// A description records none of these, so each always answers none.
ORVANE_EXPORT WSDLText QV_WSCopyServiceDefaultNamespace(const QV_WSDescriptionRef& description,
                                                        std::string_view service);
ORVANE_EXPORT WSDLText QV_WSCopyServiceTargetNamespace(const QV_WSDescriptionRef& description,
                                                       std::string_view service);
ORVANE_EXPORT WSDLNames QV_WSCopySOAPBindingOperationActionFaults(const QV_WSDescriptionRef& description,
                                                                  std::string_view binding, std::string_view operation);
ORVANE_EXPORT WSDLNames QV_WSCopyPortTypeOperationParameterOrder(const QV_WSDescriptionRef& description,
                                                                 std::string_view portType, std::string_view operation);

}  // namespace orvane
