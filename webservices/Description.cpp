/*
 * Answers questions about a parsed WSDL document. A description is made from XML or a URL, and
 * only one that parsed without a problem reaches the caller. Most queries then take one path:
 * `find` walks from a section of the contents through nested members, such as service and port,
 * and a small helper reads names, documentation, extensions or an attribute from the item it
 * reaches. A null handle or a name that is not found travels through as a null item and ends as
 * none, so the queries need no checks of their own.
 */
#include <initializer_list>
#include <utility>

#include <OrvaneKit/webservices/Description.h>

#include "webservices/Debug.h"
#include "webservices/WSDLParser.h"

namespace orvane {
namespace {

using Section = WSDLSection WSDLContents::*;
// Pointers to members let the same helpers serve all four sections. They hold no data and mean
// something only together with the contents of a description.
constexpr Section kServices = &WSDLContents::services;
constexpr Section kBindings = &WSDLContents::bindings;
constexpr Section kPortTypes = &WSDLContents::portTypes;
constexpr Section kMessages = &WSDLContents::messages;

// `Source` is the document's data or its URL, whichever `parse` is given. When parsing fails the
// new description is dropped on return, so the text in `error` is all that the caller learns.
template <typename Source>
QV_WSDescriptionRef createFrom(const Source& source, std::string* error) {
  QV_wsInitStatics();
  auto description = std::make_shared<QV_OpaqueQV_WSDescriptionRef>();
  const ErrorText problem = description->parse(source);
  // Success stores an empty text, which clears whatever an earlier call left there.
  if (error) *error = problem.value_or("");
  return problem ? nullptr : description;
}

/// What follows the colon at `colon`, unless there is none or it stands first.
std::string_view after(std::size_t colon, std::string_view name) {
  // "tns:Quote" gives "Quote", while "Quote" and ":Quote" stay as they are.
  return colon == name.npos || colon == 0 ? name : name.substr(colon + 1);
}

// The last colon counts here, so a prefix that contains colons itself, such as "urn:a:body", still
// gives "body".
std::string_view localNameOf(const XMLNode& element) { return after(element.string().rfind(':'), element.string()); }

/// The item at the end of `path`, which leads from a section through members.
const WSDLItem* find(const QV_WSDescriptionRef& description, Section section,
                     std::initializer_list<std::string_view> path) {
  // The result is borrowed: the description owns the item, so the pointer must not outlive it.
  if (!description) return nullptr;
  const WSDLItem* item = nullptr;
  for (const std::string_view name : path) {
    // The first name is looked up in the section, each later one among the members of the item
    // before it.
    const WSDLItems& items = item ? item->members : (description->contents().*section).items;
    auto found = items.find(name);
    // References inside a document carry a prefix, and items may be stored without one.
    // "tns:Quote" is therefore tried as it stands and then as "Quote". The exact name goes first,
    // so an item stored under the full name wins.
    if (found == items.end()) found = items.find(after(name.find(':'), name));
    if (found == items.end()) return nullptr;
    item = found->second.get();
  }
  return item;
}

// Names come in the order of the container, which need not be that of the document. `partNames`
// reads a list of its own for that reason.
std::vector<std::string> namesIn(const WSDLItems& items) {
  std::vector<std::string> names;
  for (const auto& [name, item] : items) names.push_back(name);
  return names;
}

std::vector<XMLTree> treesIn(const QV_AutoArray& array) {
  std::vector<XMLTree> trees;
  for (const Value& tree : array.getImmutableArray()) trees.push_back(tree.asObject<XMLNode>());
  return trees;
}

// Only a null handle gives none. A section without entries gives an empty list, and `namesOf`
// keeps the same rule.
WSDLTrees treesOf(const QV_WSDescriptionRef& description, Section section) {
  return description ? WSDLTrees((description->contents().*section).trees) : std::nullopt;
}

WSDLNames namesOf(const QV_WSDescriptionRef& description, Section section) {
  return description ? WSDLNames(namesIn((description->contents().*section).items)) : std::nullopt;
}

// None means that the item was not found; an item without members gives an empty list.
// `memberNamesIfAny` makes no such difference and gives none for both.
WSDLNames memberNames(const WSDLItem* item) { return item ? WSDLNames(namesIn(item->members)) : std::nullopt; }

WSDLNames memberNamesIfAny(const WSDLItem* item) {
  return item && !item->members.empty() ? memberNames(item) : std::nullopt;
}

// The parts are taken from `partOrder` and not from the keys of `members`, so they keep the order
// recorded there. A message without parts gives none, just like an unknown one.
WSDLNames partNames(const WSDLItem* message) {
  return message && !message->partOrder.empty() ? WSDLNames(message->partOrder) : std::nullopt;
}

WSDLNames faultNames(const WSDLItem* operation) {
  WSDLNames names = memberNames(operation);
  // Input, output and faults are all members of an operation, and only their names tell them
  // apart. What is left after taking out the first two are the faults. An operation without faults
  // gives an empty list, an unknown one gives none.
  if (names) std::erase_if(*names, [](auto& name) { return name == kWSInputAction || name == kWSOutputAction; });
  return names;
}

WSDLText documentationOf(const WSDLItem* item) { return item ? item->documentation : std::nullopt; }

// An item without extensions gives none and not an empty list.
WSDLTrees extensionsOf(const WSDLItem* item) {
  return item && !item->extensions.isEmpty() ? WSDLTrees(treesIn(item->extensions)) : std::nullopt;
}

// The attribute is read from the item's own element and comes back as written, with any prefix
// unresolved. An item that is found must have its element, as that is not checked.
WSDLText attributeOf(const WSDLItem* item, std::string_view name) {
  return item ? WSDLText(item->element->attribute(name)) : std::nullopt;
}

/// Resolved only when it is asked for, so that many parts in one long namespace cost no more than their document.
WSDLText qualifiedAttribute(const WSDLItem* part, std::string_view name) {
  QV_AutoString text(attributeOf(part, name));
  // This test also guards the null case: without a part there is no text, and `part->namespaces`
  // is not touched.
  if (!text.isEmpty()) QV_fullyQualify(text, part->namespaces);
  return text.getString();
}

/// From the first extension called `localName`, in whatever namespace, that has the attribute.
WSDLText extensionAttribute(const WSDLItem* item, std::string_view localName, std::string_view attribute) {
  if (!item) return std::nullopt;
  for (const XMLTree& extension : treesIn(item->extensions)) {
    const auto value = extension->attribute(attribute);
    // An extension with the right name but without the attribute does not end the search, so a
    // later one can still supply it.
    if (value && localNameOf(*extension) == localName) return WSDLText(value);
  }
  return std::nullopt;
}

// The choice is made for each attribute by itself. An action whose "body" lacks the attribute is
// still answered from its "fault", if that has it.
WSDLText bodyAttribute(const WSDLItem* action, std::string_view attribute) {
  const WSDLText value = extensionAttribute(action, "body", attribute);
  return value ? value : extensionAttribute(action, "fault", attribute);
}

void understandThisType(const XMLNode& type) {
  const std::string_view kind = localNameOf(type);
  QV_wsPrintf("in understandThisType\n", kind, "\n----\n",
              kind == "complexType" ? "---> This is a complex type\n" : "");
}

// Lists the named children of every schema as namespace, colon and name: "Quote" in "urn:a"
// becomes "urn:a:Quote". The list is the same whatever `wanted` holds, which only selects the type
// that is reported on the standard error stream.
WSDLNames typeNames(const QV_WSDescriptionRef& description, std::optional<std::string_view> wanted) {
  if (!description) return std::nullopt;
  const WSDLContents& contents = description->contents();
  // Has to live outside the loop, because `namespaceName` may be a view into it.
  const std::string fallback = contents.targetNamespace.value_or("");
  std::vector<std::string> names;
  for (const XMLTree& schema : contents.schemas) {
    QV_dumpXMLTree(*schema);
    // A schema's own namespace goes before that of the whole document. If neither exists, the
    // names start with the colon.
    const std::string_view namespaceName = schema->attribute("targetNamespace").value_or(fallback);
    for (const XMLNode& type : schema->children()) {
      const auto name = type.attribute("name");
      // Children without a name, such as white space or comments, are passed over. The new entry
      // is compared at once, and with no `wanted` the comparison is false, so plain listing
      // reports no type.
      if (name && names.emplace_back(concat(namespaceName, ':', *name)) == wanted) understandThisType(type);
    }
  }
  return names;
}

}  // namespace

ZRTypeID QV_WSDescriptionGetTypeID() { return ZRTypeID::description; }

QV_WSDescriptionRef QV_WSDescriptionCreateFromXML(const Data& document, std::string* error) {
  return createFrom(document, error);
}

QV_WSDescriptionRef QV_WSDescriptionCreateFromURL(const URL& url, std::string* error) { return createFrom(url, error); }

// The number is the count of owners at this moment, for diagnostics only, as other threads may
// change it. After it comes the name of the definition or, without one, the error text.
std::string description(const QV_WSDescriptionRef& handle) {
  if (!handle) return {};
  return concat("QV_WSDescriptionRef{", handle.use_count(), "} [",
                handle->contents().name.value_or(handle->error().value_or("")), ']');
}

XMLTree QV_WSCopyDefinition(const QV_WSDescriptionRef& description) {
  return description ? description->contents().definition : nullptr;
}

WSDLText QV_QV_WSCopyDefinitionName(const QV_WSDescriptionRef& description) {
  return description ? description->contents().name : std::nullopt;
}

WSDLText QV_QV_WSCopyDefinitionTargetNamespace(const QV_WSDescriptionRef& description) {
  return description ? description->contents().targetNamespace : std::nullopt;
}

WSDLText QV_QV_WSCopyDefinitionDocumentation(const QV_WSDescriptionRef& description) {
  return description ? description->contents().documentation : std::nullopt;
}

XMLTree QV_QV_WSCopyTypesTree(const QV_WSDescriptionRef& description) {
  const XMLNode* types = description ? description->contents().types.element : nullptr;
  // The contents hold a plain pointer to the element, and `share` makes the handle that is
  // returned from it.
  return types ? types->share() : nullptr;
}

WSDLTrees QV_QV_WSCopyTypesSchemas(const QV_WSDescriptionRef& description) {
  return description ? WSDLTrees(description->contents().schemas) : std::nullopt;
}

WSDLText QV_QV_WSCopyTypesDocumentation(const QV_WSDescriptionRef& description) {
  return description ? description->contents().types.documentation : std::nullopt;
}

WSDLTrees QV_QV_WSCopyTypesExtensions(const QV_WSDescriptionRef& description) {
  // Unlike `extensionsOf`, this gives an empty list when there are no extensions. None stands for
  // a null handle only.
  return description ? WSDLTrees(treesIn(description->contents().types.extensions)) : std::nullopt;
}

std::optional<Dictionary> QV_QV_WSCopyTypesEffectiveNamespace(const QV_WSDescriptionRef& description) {
  // Without a types element there is no scope to report, so that gives none as well.
  if (!description || !description->contents().types.element) return std::nullopt;
  return description->contents().types.namespaces.dictionary();
}

WSDLNames QV_QV_WSCopyTypeNames(const QV_WSDescriptionRef& description) { return typeNames(description, std::nullopt); }

// `typeName` has to be in the full form, as in "urn:a:Quote", to match a type. A prefixed name is
// not resolved here, unlike the names that go through `find`.
WSDLNames QV_WSCopyType(const QV_WSDescriptionRef& description, std::string_view typeName) {
  return typeNames(description, typeName);
}

WSDLTrees QV_WSCopyServices(const QV_WSDescriptionRef& description) { return treesOf(description, kServices); }

WSDLNames QV_WSCopyServiceNames(const QV_WSDescriptionRef& description) { return namesOf(description, kServices); }

WSDLTrees QV_WSCopyBindings(const QV_WSDescriptionRef& description) { return treesOf(description, kBindings); }

WSDLNames QV_WSCopyBindingNames(const QV_WSDescriptionRef& description) { return namesOf(description, kBindings); }

WSDLTrees QV_WSCopyPortTypes(const QV_WSDescriptionRef& description) { return treesOf(description, kPortTypes); }

WSDLNames QV_WSCopyPortTypeNames(const QV_WSDescriptionRef& description) { return namesOf(description, kPortTypes); }

WSDLTrees QV_WSCopyMessages(const QV_WSDescriptionRef& description) { return treesOf(description, kMessages); }

WSDLNames QV_WSCopyMessageNames(const QV_WSDescriptionRef& description) { return namesOf(description, kMessages); }

// A service without ports cannot be told from an unknown service here: both give none.
WSDLNames QV_WSCopyServicePortNames(const QV_WSDescriptionRef& description, std::string_view service) {
  return memberNamesIfAny(find(description, kServices, {service}));
}

WSDLText QV_WSCopyServiceDocumentation(const QV_WSDescriptionRef& description, std::string_view service) {
  return documentationOf(find(description, kServices, {service}));
}

WSDLTrees QV_WSCopyServiceExtensions(const QV_WSDescriptionRef& description, std::string_view service) {
  return extensionsOf(find(description, kServices, {service}));
}

WSDLText QV_WSCopyServicePortDocumentation(const QV_WSDescriptionRef& description, std::string_view service,
                                           std::string_view port) {
  return documentationOf(find(description, kServices, {service, port}));
}

WSDLTrees QV_WSCopyServicePortExtensions(const QV_WSDescriptionRef& description, std::string_view service,
                                         std::string_view port) {
  return extensionsOf(find(description, kServices, {service, port}));
}

// The name comes back as the port refers to it, often with a prefix. It can go straight into the
// binding functions, since `find` tries it again without the prefix.
WSDLText QV_WSCopyServicePortBindingName(const QV_WSDescriptionRef& description, std::string_view service,
                                         std::string_view port) {
  return attributeOf(find(description, kServices, {service, port}), "binding");
}

// The address is not an attribute of the port but of an extension inside it. Its namespace is not
// compared, so an "address" of another protocol counts too, and the first with a "location" wins.
WSDLText QV_WSCopySOAPServicePortAddressLocation(const QV_WSDescriptionRef& description, std::string_view service,
                                                 std::string_view port) {
  return extensionAttribute(find(description, kServices, {service, port}), "address", "location");
}

WSDLNames QV_WSCopyBindingOperationNames(const QV_WSDescriptionRef& description, std::string_view binding) {
  return memberNamesIfAny(find(description, kBindings, {binding}));
}

WSDLText QV_WSCopyBindingDocumentation(const QV_WSDescriptionRef& description, std::string_view binding) {
  return documentationOf(find(description, kBindings, {binding}));
}

WSDLTrees QV_WSCopyBindingExtensions(const QV_WSDescriptionRef& description, std::string_view binding) {
  return extensionsOf(find(description, kBindings, {binding}));
}

// Names the port type that the binding is for, as written. Like a port's binding name, it can be
// passed on to the port type functions.
WSDLText QV_WSCopyBindingType(const QV_WSDescriptionRef& description, std::string_view binding) {
  return attributeOf(find(description, kBindings, {binding}), "type");
}

// Gives what the binding states and fills in no default, so a caller has to handle none.
WSDLText QV_WSCopySOAPBindingStyle(const QV_WSDescriptionRef& description, std::string_view binding) {
  return extensionAttribute(find(description, kBindings, {binding}), "binding", "style");
}

WSDLText QV_WSCopySOAPBindingTransport(const QV_WSDescriptionRef& description, std::string_view binding) {
  return extensionAttribute(find(description, kBindings, {binding}), "binding", "transport");
}

// Each name returned can serve as the `action` of the functions below, since faults are members
// beside input and output.
WSDLNames QV_WSCopyBindingOperationFaultNames(const QV_WSDescriptionRef& description, std::string_view binding,
                                              std::string_view operation) {
  return faultNames(find(description, kBindings, {binding, operation}));
}

WSDLText QV_WSCopyBindingOperationDocumentation(const QV_WSDescriptionRef& description, std::string_view binding,
                                                std::string_view operation) {
  return documentationOf(find(description, kBindings, {binding, operation}));
}

WSDLTrees QV_WSCopyBindingOperationExtensions(const QV_WSDescriptionRef& description, std::string_view binding,
                                              std::string_view operation) {
  return extensionsOf(find(description, kBindings, {binding, operation}));
}

// The "operation" meant here is the extension inside the binding's operation, not that operation's
// own element.
WSDLText QV_WSCopySOAPBindingOperationSOAPAction(const QV_WSDescriptionRef& description, std::string_view binding,
                                                 std::string_view operation) {
  return extensionAttribute(find(description, kBindings, {binding, operation}), "operation", "soapAction");
}

// Reads the operation's own style only. One that is set on the binding is not inherited here;
// `QV_WSCopySOAPBindingStyle` gives that.
WSDLText QV_WSCopySOAPBindingOperationStyle(const QV_WSDescriptionRef& description, std::string_view binding,
                                            std::string_view operation) {
  return extensionAttribute(find(description, kBindings, {binding, operation}), "operation", "style");
}

// `action` is `kWSInputAction`, `kWSOutputAction` or the name of a fault, as these are the keys of
// an operation's members.
WSDLText QV_WSCopyBindingOperationActionDocumentation(const QV_WSDescriptionRef& description, std::string_view binding,
                                                      std::string_view operation, std::string_view action) {
  return documentationOf(find(description, kBindings, {binding, operation, action}));
}

WSDLTrees QV_WSCopyBindingOperationActionExtensions(const QV_WSDescriptionRef& description, std::string_view binding,
                                                    std::string_view operation, std::string_view action) {
  return extensionsOf(find(description, kBindings, {binding, operation, action}));
}

// The attribute is returned as one text, so several parts named in it are not split.
WSDLText QV_WSCopySOAPBindingOperationActionBodyPart(const QV_WSDescriptionRef& description, std::string_view binding,
                                                     std::string_view operation, std::string_view action) {
  return bodyAttribute(find(description, kBindings, {binding, operation, action}), "parts");
}

WSDLText QV_WSCopySOAPBindingOperationActionBodyUse(const QV_WSDescriptionRef& description, std::string_view binding,
                                                    std::string_view operation, std::string_view action) {
  return bodyAttribute(find(description, kBindings, {binding, operation, action}), "use");
}

WSDLText QV_WSCopySOAPBindingOperationActionBodyEncodingStyle(const QV_WSDescriptionRef& description,
                                                              std::string_view binding, std::string_view operation,
                                                              std::string_view action) {
  return bodyAttribute(find(description, kBindings, {binding, operation, action}), "encodingStyle");
}

// None means that the attribute is absent. The target namespace of the definition is not put in
// its place.
WSDLText QV_WSCopySOAPBindingOperationActionBodyNamespace(const QV_WSDescriptionRef& description,
                                                          std::string_view binding, std::string_view operation,
                                                          std::string_view action) {
  return bodyAttribute(find(description, kBindings, {binding, operation, action}), "namespace");
}

// A port type without operations gives an empty list, whereas a binding without operations gives
// none. Callers that treat both alike have to test for either.
WSDLNames QV_WSCopyPortTypeOperationNames(const QV_WSDescriptionRef& description, std::string_view portType) {
  return memberNames(find(description, kPortTypes, {portType}));
}

WSDLText QV_WSCopyPortTypeDocumentation(const QV_WSDescriptionRef& description, std::string_view portType) {
  return documentationOf(find(description, kPortTypes, {portType}));
}

WSDLNames QV_WSCopyPortTypeOperationFaultNames(const QV_WSDescriptionRef& description, std::string_view portType,
                                               std::string_view operation) {
  return faultNames(find(description, kPortTypes, {portType, operation}));
}

WSDLText QV_WSCopyPortTypeOperationDocumentation(const QV_WSDescriptionRef& description, std::string_view portType,
                                                 std::string_view operation) {
  return documentationOf(find(description, kPortTypes, {portType, operation}));
}

WSDLText QV_WSCopyPortTypeOperationActionDocumentation(const QV_WSDescriptionRef& description,
                                                       std::string_view portType, std::string_view operation,
                                                       std::string_view action) {
  return documentationOf(find(description, kPortTypes, {portType, operation, action}));
}

// The message is named as in the document. "tns:QuoteRequest" can be passed to the message
// functions, which find it under "QuoteRequest" if the full name is not stored.
WSDLText QV_WSCopyPortTypeOperationActionMessage(const QV_WSDescriptionRef& description, std::string_view portType,
                                                 std::string_view operation, std::string_view action) {
  return attributeOf(find(description, kPortTypes, {portType, operation, action}), "message");
}

// This is the "name" attribute of the action's element, which may be absent, and not the key that
// `action` selects it by.
WSDLText QV_WSCopyPortTypeOperationActionName(const QV_WSDescriptionRef& description, std::string_view portType,
                                              std::string_view operation, std::string_view action) {
  return attributeOf(find(description, kPortTypes, {portType, operation, action}), "name");
}

WSDLNames QV_WSCopyMessagePartNames(const QV_WSDescriptionRef& description, std::string_view message) {
  return partNames(find(description, kMessages, {message}));
}

WSDLText QV_WSCopyMessageDocumentation(const QV_WSDescriptionRef& description, std::string_view message) {
  return documentationOf(find(description, kMessages, {message}));
}

// The prefix is resolved with the namespaces in force at the part itself, so the same prefix can
// stand for different namespaces in different parts. Other attributes, such as a port's binding,
// are returned unresolved.
WSDLText QV_WSCopyMessagePartNameType(const QV_WSDescriptionRef& description, std::string_view message,
                                      std::string_view part) {
  return qualifiedAttribute(find(description, kMessages, {message, part}), "type");
}

// A part may refer to an element in place of a type, so a caller has to be ready for either
// attribute to be missing.
WSDLText QV_WSCopyMessagePartNameElement(const QV_WSDescriptionRef& description, std::string_view message,
                                         std::string_view part) {
  return qualifiedAttribute(find(description, kMessages, {message, part}), "element");
}

WSDLText QV_WSCopyServiceDefaultNamespace(const QV_WSDescriptionRef&, std::string_view) { return std::nullopt; }

WSDLText QV_WSCopyServiceTargetNamespace(const QV_WSDescriptionRef&, std::string_view) { return std::nullopt; }

WSDLNames QV_WSCopySOAPBindingOperationActionFaults(const QV_WSDescriptionRef&, std::string_view, std::string_view) {
  return std::nullopt;
}

WSDLNames QV_WSCopyPortTypeOperationParameterOrder(const QV_WSDescriptionRef&, std::string_view, std::string_view) {
  return std::nullopt;
}

}  // namespace orvane
