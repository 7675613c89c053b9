/*
 * Reads a WSDL tree into WSDLContents. The parse overloads for bytes and URLs make a
 * WSDLTreeBuilder, which resolves imports while it builds; the finished tree then goes to the
 * overload for a node. From there each doProcess method checks the attributes it needs, adds an
 * item for its element and names the readers for the children, so control follows the nesting of
 * the document. Items keep bare pointers to their elements, and the trees shared into _contents
 * are what holds these once the builder is gone. An error text travels back up as the return value
 * and ends in setError.
 */
#include "webservices/WSDLParser.h"

#include <utility>

#include <OrvaneKit/webservices/Constants.h>
#include <OrvaneKit/webservices/Description.h>

#include "webservices/Debug.h"
#include "webservices/TreeHelpers.h"

namespace orvane {
namespace {

// Swaps characters one for one, so the length stays: `get-price.v2` becomes `get_price_v2`.
// Characters outside the list, such as spaces, are kept.
std::string cleanBadCharacters(std::string name) {
  constexpr std::string_view kBadCharacters = "!@#$%^&*()_+|~`\\=-[]{}';:\"/.>?";
  for (char& c : name) {
    if (kBadCharacters.find(c) != kBadCharacters.npos) c = '_';
  }
  return name;
}

}  // namespace

ErrorText QV_WSDLParser::parse(const Data& bytes, WSDLFetcher fetch) {
  if (bytes.empty()) return setError("Can't create parser from supplied XML.");
  WSDLImports imports{std::move(fetch)};
  // The document has no URL here, so there is no base for relative import locations; the builder
  // takes each location as a URL by itself.
  WSDLTreeBuilder builder({std::string(bytes.view())}, imports);
  return parse(&builder);
}

ErrorText QV_WSDLParser::parse(const URL& url, WSDLFetcher fetch) {
  // Must come before `fetch` is moved into the imports below.
  std::optional<WSDLDocument> document = fetch(url);
  if (!document) return setError(concat("Can't create parser from URL ", url.text(), '.'));
  // Starting the list of documents being read with `url` lets an import that leads back to this
  // document be seen as a cycle.
  WSDLImports imports{std::move(fetch), {url}};
  WSDLTreeBuilder builder(std::move(*document), imports);
  return parse(&builder);
}

ErrorText QV_WSDLParser::parse(WSDLTreeBuilder* builder) {
  if (!builder) return setError("NULL XML parser");
  if (ErrorText error = builder->build()) return setError(std::move(error));
  return parse(*builder->tree());
}

// Where all overloads end. setError stores success as well, so an earlier error does not outlast a
// later parse that works.
ErrorText QV_WSDLParser::parse(const XMLNode& document) {
  if (QV_gWSDebugVerbose) QV_dumpXMLTree(document);
  return setError(
      QV_xmlInterrogateElements(document, {}, {readerOf("definitions", &QV_WSDLParser::doProcessDefinition, this)}));
}

// The lambda copies `process` and `arguments`, but what pointers among them point to must live
// until the reading is done. std::invoke serves both forms: a static function gets the arguments
// as they are, a member function takes `this` as the first of them. The Source is made anew for
// each element and holds references, so a process must copy or share what it keeps.
template <typename Process, typename... Arguments>
ElementReader QV_WSDLParser::readerOf(std::string_view name, Process process, Arguments... arguments) {
  return {kWSDLNamespace, name, [=](const XMLNode& element, const NamespaceTable& table) {
            return std::invoke(process, arguments..., Source{element, table});
          }};
}

ElementReader QV_WSDLParser::documentationOf(WSDLItem& item) {
  return readerOf("documentation", doProcessDocumentation, &item.documentation);
}

// Replacing an item destroys the old one with all its members. Items sit behind unique_ptr, so the
// reference answered here stays good while others are added, until this entry is itself replaced
// or erased.
WSDLItem& QV_WSDLParser::addItem(WSDLItems& items, std::string_view name, Source source) {
  std::unique_ptr<WSDLItem>& item = items[std::string(name)];
  item = std::make_unique<WSDLItem>(WSDLItem{&source.element, source.table});
  return *item;
}

ErrorText QV_WSDLParser::readChildren(WSDLItem& item, std::initializer_list<ElementReader> readers) {
  return QV_xmlInterrogateElements(*item.element, item.namespaces, readers, &item.extensions);
}

// Port types and bindings share this frame and differ in the two functions passed in. Input and
// output go into `members` under fixed keys and faults under their own names, so a second input
// takes the place of the first.
ErrorText QV_WSDLParser::readOperation(WSDLItem& operation,
                                       ErrorText (*processAction)(WSDLItems*, std::string_view, Source),
                                       ErrorText (*processFault)(WSDLItems*, Source)) {
  WSDLItems* actions = &operation.members;
  return readChildren(operation, {documentationOf(operation), readerOf("input", processAction, actions, kWSInputAction),
                                  readerOf("output", processAction, actions, kWSOutputAction),
                                  readerOf("fault", processFault, actions)});
}

void QV_WSDLParser::interrogateAttributes(const XMLNode& element, std::initializer_list<AttributeSlot> slots) {
  for (const AttributeSlot& slot : slots) {
    // Fills empty slots only; a value that is already there is kept.
    if (!slot.value) slot.value = element.attribute(slot.name);
  }
}

ErrorText QV_WSDLParser::doProcessDefinition(Source source) {
  // Nothing resets _contents, so this also refuses a second description given to the same parser.
  if (_contents.definition) return "WSDL can have only one <definition> seection";
  _contents.definition = source.element.share();
  interrogateAttributes(source.element, {{"name", _contents.name}, {"targetNamespace", _contents.targetNamespace}});
  if (!_contents.targetNamespace) return "Missing definition targetNamespace attribute";

  NamespaceTable table = source.table;
  // Lets unprefixed children count as WSDL when the document declares no default namespace, as
  // with `<message>` inside `<wsdl:definitions>`. The table is a copy, so the addition does not
  // reach the caller's.
  if (!table.find(kDefaultNamespaceKey)) table.declare({{kDefaultNamespaceKey, kWSDLNamespace}});
  return QV_xmlInterrogateElements(source.element, table,
                                   {
                                       readerOf("documentation", doProcessDocumentation, &_contents.documentation),
                                       readerOf("import", doProcessImport),
                                       readerOf("types", &QV_WSDLParser::doProcessTypes, this),
                                       readerOf("message", &QV_WSDLParser::doProcessMessage, this),
                                       readerOf("portType", &QV_WSDLParser::doProcessPortType, this),
                                       readerOf("binding", &QV_WSDLParser::doProcessBinding, this),
                                       readerOf("service", &QV_WSDLParser::doProcessService, this),
                                   });
}

// Takes the text up to the first child element: `Gets <b>one</b> price` gives `Gets `. When the
// element is repeated, the last one counts.
ErrorText QV_WSDLParser::doProcessDocumentation(std::optional<std::string>* documentation, Source source) {
  *documentation = QV_copyXMLStringFromTree(source.element.firstChild());
  return std::nullopt;
}

ErrorText QV_WSDLParser::doProcessImport(Source) {
  traceLine("QV_WSDLParser::doProcessImport - NOT YET IMPLEMENTED");
  return "<import> should never appear in partial trees";
}

ErrorText QV_WSDLParser::doProcessTypes(Source source) {
  traceLine("QV_WSDLParser::doProcessTypes");
  WSDLItem& types = _contents.types;
  if (types.element) return "WSDL can have only one <types> seection";
  types = {&source.element, source.table};

  // Schemas of both XML Schema namespaces land in the same list, in document order. Having a
  // reader, they do not show up among the extensions of `types`.
  const auto keepSchema = [&](const XMLNode& schema, const NamespaceTable&) -> ErrorText {
    _contents.schemas.push_back(schema.share());
    return std::nullopt;
  };
  return readChildren(types, {documentationOf(types),
                              {QV_WS_SOAP_2001_SCHEMA_NAMESPACE, "schema", keepSchema},
                              {QV_WS_SOAP_1999_SCHEMA_NAMESPACE, "schema", keepSchema}});
}

ErrorText QV_WSDLParser::doProcessMessage(Source source) {
  traceLine("QV_WSDLParser::doProcessMessage");
  // Shared before the name is checked, so `trees` also holds a message that is then refused; the
  // other sections do the same.
  _contents.messages.trees.push_back(source.element.share());
  const auto name = source.element.attribute("name");
  if (!name) return "Missing message element name attribute";

  WSDLItem& message = addItem(_contents.messages.items, *name, source);
  // Holds references into `message`, so the copies that the reader makes still fill this very
  // item.
  const QV_PerMessagePart parts{message.members, message.partOrder};
  return readChildren(message, {documentationOf(message), readerOf("part", doProcessMessage_Part, parts)});
}

ErrorText QV_WSDLParser::doProcessMessage_Part(QV_PerMessagePart message, Source source) {
  traceLine("QV_WSDLParser::doProcessMessage_Part");
  const auto name = source.element.attribute("name");
  if (!name) return "Missing message part name attribute";

  // A part with neither attribute is passed over without an error.
  if (source.element.attribute("element") || source.element.attribute("type")) {
    // The map sorts parts by name, so `order` is what preserves their sequence in the document.
    // Both use the cleaned name, so an entry of `order` can be looked up in `parts`.
    message.order.push_back(cleanBadCharacters(std::string(*name)));
    addItem(message.parts, message.order.back(), source);
  }
  return std::nullopt;
}

ErrorText QV_WSDLParser::doProcessPortType(Source source) {
  traceLine("QV_WSDLParser::doProcessPortType");
  _contents.portTypes.trees.push_back(source.element.share());
  const auto name = source.element.attribute("name");
  if (!name) return "Missing portType element name attribute";

  WSDLItem& type = addItem(_contents.portTypes.items, *name, source);
  return readChildren(type, {documentationOf(type), readerOf("operation", doProcessPortType_Operation, &type.members)});
}

ErrorText QV_WSDLParser::doProcessPortType_Operation(WSDLItems* operations, Source source) {
  traceLine("QV_WSDLParser::doProcessPortType_Operation");
  const auto name = source.element.attribute("name");
  if (!name) return "Missing portType operation name attribute";
  return readOperation(addItem(*operations, *name, source), doProcessPortType_Operation_Action,
                       doProcessPortType_Operation_Action_Fault);
}

ErrorText QV_WSDLParser::doProcessPortType_Operation_Action(WSDLItems* actions, std::string_view key, Source source) {
  traceLine("QV_WSDLParser::doProcessPortType_Operation_Action");
  // Checked before the item is added, so a refused action leaves no entry behind.
  if (!source.element.attribute("message")) return "Missing portType operation action message attribute";
  WSDLItem& action = addItem(*actions, key, source);
  return readChildren(action, {documentationOf(action)});
}

ErrorText QV_WSDLParser::doProcessPortType_Operation_Action_Fault(WSDLItems* actions, Source source) {
  traceLine("QV_WSDLParser::doProcessPortType_Operation");
  // A fault may lack a name here, whereas one in a binding may not.
  return doProcessPortType_Operation_Action(actions, source.element.attribute("name").value_or(""), source);
}

ErrorText QV_WSDLParser::doProcessBinding(Source source) {
  traceLine("QV_WSDLParser::doProcessBinding");
  _contents.bindings.trees.push_back(source.element.share());
  const auto name = source.element.attribute("name");
  if (!name) return "Missing binding element name attribute";
  if (!source.element.attribute("type")) return "Missing binding element type attribute";

  WSDLItem& binding = addItem(_contents.bindings.items, *name, source);
  return readChildren(binding,
                      {documentationOf(binding), readerOf("operation", doProcessBinding_Operation, &binding.members)});
}

ErrorText QV_WSDLParser::doProcessBinding_Operation(WSDLItems* operations, Source source) {
  traceLine("QV_WSDLParser::doProcessBinding_Operation");
  const auto name = source.element.attribute("name");
  if (!name) return "Missing binding operation name attribute";
  return readOperation(addItem(*operations, *name, source), doProcessBinding_Operation_Action,
                       doProcessBinding_Operation_Action_Fault);
}

// Keeps an action only if something was read from it: `<input/>` is dropped, while
// `<input><soap:body/></input>` stays because soap:body becomes an extension. Attributes alone do
// not count.
ErrorText QV_WSDLParser::doProcessBinding_Operation_Action(WSDLItems* actions, std::string_view key, Source source) {
  traceLine("QV_WSDLParser::doProcessBinding_Operation_Action");
  WSDLItem& action = addItem(*actions, key, source);
  ErrorText error = readChildren(action, {documentationOf(action)});
  // `action` dangles after the erase, so its children are read and the error is taken before this.
  if (action.isEmpty()) actions->erase(std::string(key));
  return error;
}

ErrorText QV_WSDLParser::doProcessBinding_Operation_Action_Fault(WSDLItems* actions, Source source) {
  traceLine("QV_WSDLParser::doProcessBinding_Operation_Action_Fault");
  const auto name = source.element.attribute("name");
  if (!name) return "Missing binding operation fault name";
  return doProcessBinding_Operation_Action(actions, *name, source);
}

ErrorText QV_WSDLParser::doProcessService(Source source) {
  traceLine("QV_WSDLParser::doProcessService");
  _contents.services.trees.push_back(source.element.share());
  const auto name = source.element.attribute("name");
  if (!name) return "Missing service element name attribute";

  WSDLItem& service = addItem(_contents.services.items, *name, source);
  ErrorText error =
      readChildren(service, {documentationOf(service), readerOf("port", doProcessService_Port, &service.members)});
  // Only the item goes; the element stays in `trees`. One port is enough to keep the service, even
  // a port with no content.
  if (service.isEmpty()) _contents.services.items.erase(std::string(*name));
  return error;
}

ErrorText QV_WSDLParser::doProcessService_Port(WSDLItems* ports, Source source) {
  traceLine("QV_WSDLParser::doProcessService_Port");
  const auto name = source.element.attribute("name");
  if (!name) return "Missing service element part name attribute";
  if (!source.element.attribute("binding")) return "Missing service element part binding attribute";

  WSDLItem& port = addItem(*ports, *name, source);
  // What a binding adds to a port, such as soap:address, has no reader and so ends up in the
  // port's extensions.
  return readChildren(port, {documentationOf(port)});
}

}  // namespace orvane
