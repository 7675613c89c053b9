/*
 * Builds the tree of a WSDL document and puts the schemas of imported documents in place of the
 * import elements. startElement catches an import, readImport fetches it and runs a nested builder
 * on it, and the schemas found are copied into a types element. All nested builders share one
 * WSDLImports, so its limits hold for the whole set of documents.
 */
#include "webservices/WSDLTreeBuilder.h"

#include <algorithm>
#include <utility>

#include <OrvaneKit/webservices/Constants.h>

#include "platform/Origins.h"
#include "webservices/Debug.h"
#include "webservices/HTTPMessages.h"

namespace orvane {
namespace {

// The count covers nested imports and failed ones too: the 64th passes, the 65th is refused.
constexpr int kMostImports = 64;

std::optional<std::string_view> valueOf(std::span<const XMLAttribute> attributes, std::string_view name) {
  const auto found = std::find_if(attributes.begin(), attributes.end(), [&](auto& each) { return each.name == name; });
  return found != attributes.end() ? std::optional(found->value) : std::nullopt;
}

}  // namespace

ErrorText WSDLTreeBuilder::build() {
  const std::optional<XMLError> error = parse(_source.bytes);
  return error ? ErrorText(error->description) : std::nullopt;
}

void WSDLTreeBuilder::startElement(std::string_view name, std::span<const XMLAttribute> attributes) {
  const auto location = equalsIgnoringCase(name, "import") ? valueOf(attributes, "location") : std::nullopt;
  const XMLTree imported = location ? readImport(*location) : nullptr;
  // An import that could not be read stays in the tree as it is, and QV_WSDLParser answers it with
  // an error.
  if (!imported) return XMLTreeBuilder::startElement(name, attributes);

  std::vector<XMLAttribute> declarations{{"xmlns", kWSDLNamespace}};
  if (const auto namespaceName = valueOf(attributes, "namespace"))
    declarations.push_back({"xmlns:tns", *namespaceName});
  // Not ended here, since the end of the import element is still to come. The default namespace
  // declared above makes this a WSDL element whatever prefixes surround it.
  XMLTreeBuilder::startElement("types", declarations);

  const auto copySchema = [&](const XMLNode& schema, const NamespaceTable&) -> ErrorText {
    // A copy, because `imported` is released when this method returns.
    appendCopy(schema);
    return std::nullopt;
  };
  QV_xmlInterrogateElements(*imported, {},
                            {{QV_WS_SOAP_2001_SCHEMA_NAMESPACE, "schema", copySchema},
                             {QV_WS_SOAP_1999_SCHEMA_NAMESPACE, "schema", copySchema},
                             {kWSDLNamespace, "schema", copySchema}});
}

std::optional<URL> WSDLTreeBuilder::resolve(std::string_view location) const {
  if (!_source.url) return URL::parse(location);
  std::optional<URL> url = _source.url->resolve(location);
  // A server must not get this computer's files read.
  if (url && isHTTP(*_source.url) && !isHTTP(*url)) return std::nullopt;
  return url;
}

XMLTree WSDLTreeBuilder::readImport(std::string_view location) {
  if (++_imports.count > kMostImports) refuse("Too many imports");
  const std::optional<URL> url = resolve(location);
  if (!url) return nullptr;

  std::vector<URL>& beingRead = _imports.beingRead;
  // Looks only at the documents still open above this one, so two imports of the same document
  // side by side are no cycle.
  if (std::find(beingRead.begin(), beingRead.end(), *url) != beingRead.end()) refuse("Imports form a cycle");
  std::optional<WSDLDocument> document = _imports.fetch(*url);
  if (!document) return nullptr;
  _imports.bytes += document->bytes.size();
  if (_imports.bytes > kLargestDocument) refuse("The imports are too large");

  WSDLTreeBuilder builder(std::move(*document), _imports);
  beingRead.push_back(*url);
  const ErrorText error = builder.build();
  beingRead.pop_back();
  // build() answers plain text, which would make a refusal look like any unreadable import;
  // throwing again carries it through every level.
  if (_imports.refusal) throw XMLRefusal(*_imports.refusal);
  if (!error) return builder.tree();

  traceLine("couldn't add import schemas: ", *error);
  return nullptr;
}

void WSDLTreeBuilder::refuse(const std::string& reason) {
  _imports.refusal = reason;
  throw XMLRefusal(reason);
}

}  // namespace orvane
