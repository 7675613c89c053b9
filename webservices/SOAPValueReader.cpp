#include "webservices/SOAPValueReader.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include <OrvaneKit/webservices/Constants.h>

#include "platform/ScopeExit.h"
#include "platform/XMLParser.h"
#include "webservices/Codecs.h"
#include "webservices/Debug.h"
#include "webservices/TreeHelpers.h"

namespace orvane {
namespace {

/// References may make a body this much longer than it is written.
constexpr std::size_t kFreeExpansion = 4 << 20;
constexpr std::size_t kGreatestExpansionFactor = 32;

using Text = std::optional<std::string>;

bool isAnyOf(std::optional<std::string_view> name, std::initializer_list<std::string_view> candidates) {
  return name && std::any_of(candidates.begin(), candidates.end(),
                             [&](std::string_view candidate) { return equalsIgnoringCase(*name, candidate); });
}

/// Roughly the number of bytes that `node` takes up in a document.
std::size_t sizeOf(const XMLNode& node) {
  constexpr std::size_t kMarkup = 8;
  std::size_t size = kMarkup + node.string().size();
  for (const XMLAttribute& attribute : node.attributes())
    size += kMarkup + attribute.name.size() + attribute.value.size();
  for (const XMLNode& child : node.children()) size += sizeOf(child);
  return size;
}

std::optional<std::string_view> attributeIn(const XMLNode& element, const NamespaceTable& table,
                                            std::string_view namespaceName, std::string_view localName) {
  for (const XMLAttribute& attribute : element.attributes()) {
    const QualifiedName name = QV_xmlNamespaceQualify(table, attribute.name);
    if (equalsIgnoringCase(name.localName, localName) && isAnyOf(name.namespaceName, {namespaceName})) {
      return attribute.value;
    }
  }
  return std::nullopt;
}

/// An attribute of either schema-instance namespace, or else one without a prefix.
std::optional<std::string_view> instanceAttribute(const XMLNode& element, const NamespaceTable& table,
                                                  std::string_view localName) {
  for (const char* instance : {QV_WS_SOAP_1999_SCHEMA_INSTANCE_NAMESPACE, QV_WS_SOAP_2001_SCHEMA_INSTANCE_NAMESPACE}) {
    if (const auto value = attributeIn(element, table, instance, localName)) return value;
  }
  return element.attribute(localName);
}

std::optional<std::string_view> identifierOf(const XMLNode& element, const NamespaceTable& table) {
  for (const XMLAttribute& attribute : element.attributes()) {
    if (attribute.name.starts_with("xmlns:")) continue;
    if (equalsIgnoringCase(QV_xmlNamespaceQualify(table, attribute.name).localName, "id")) return attribute.value;
  }
  return std::nullopt;
}

bool hasArrayType(const XMLNode& element, const NamespaceTable& table) {
  return attributeIn(element, table, QV_WS_SOAP_1999_ENCODING_NAMESPACE, "arrayType").has_value();
}

bool holdsElements(const XMLNode& element) { return QV_treeIsElement(firstContent(element)); }

/// For an element that starts with text: whether taking that text would lose what follows.
bool mixesTextAndElements(const XMLNode& element) {
  for (const XMLNode& child : element.children()) {
    if (QV_treeIsElement(&child)) return true;
  }
  return false;
}

QualifiedName typeOf(const XMLNode& element, const NamespaceTable& table) {
  if (const auto type = instanceAttribute(element, table, "type")) return QV_xmlNamespaceQualify(table, *type);
  if (hasArrayType(element, table)) return {QV_WS_SOAP_2001_SCHEMA_NAMESPACE, "Array"};
  return {QV_WS_SOAP_2001_SCHEMA_NAMESPACE, holdsElements(element) ? "Dictionary" : "string"};
}

bool isSchemaType(const QualifiedName& type) {
  return isAnyOf(type.namespaceName, {QV_WS_SOAP_1999_SCHEMA_NAMESPACE, QV_WS_SOAP_2001_SCHEMA_NAMESPACE});
}

/// The kind of a type whose name is written in an unusual case.
QV_WSTypeID kindInAnyCase(const QualifiedName& type) {
  QV_wsLogf("####: NOTE: couldn't short circuit for ", type.localName);
  traceLine("parseSOAPType: got a type: ", type.localName);

  const auto is = [&](auto... names) { return isAnyOf(type.localName, {names...}); };
  if (isAnyOf(type.namespaceName, {QV_WS_SOAP_1999_ENCODING_NAMESPACE})) {
    if (is("Dictionary")) return QV_WSTypeID::dictionary;
    if (is("Array")) return QV_WSTypeID::array;
  } else if (isSchemaType(type)) {
    if (is("string")) return QV_WSTypeID::string;
    if (is("boolean")) return QV_WSTypeID::boolean;
    if (is("i4", "int")) return QV_WSTypeID::integer;
    if (is("double", "float")) return QV_WSTypeID::real;
    if (is("timeInstant")) return QV_WSTypeID::date;
  } else {
    return QV_WSTypeID::unknown;
  }
  return is("base64", "base64Binary") ? QV_WSTypeID::data : QV_WSTypeID::unknown;
}

/// None when `text` makes no value of that kind.
Value simpleValue(QV_WSTypeID kind, const Text& text) {
  if (kind == QV_WSTypeID::null) return Null();
  if (kind == QV_WSTypeID::boolean) return text && !isAnyOf(trim(*text), {"", "0", "false", "nil"});
  if (!text) return {};
  switch (kind) {
    case QV_WSTypeID::integer:
      return QV_makeIntValueFromString(trim(*text));
    case QV_WSTypeID::real:
      return leadingDouble(*text).value_or(0);
    case QV_WSTypeID::string:
      return *text;
    case QV_WSTypeID::date:
      return QV_isoDecodeDate(trim(*text));
    case QV_WSTypeID::data:
      return QV_decodeBinaryData(*text);
    default:
      return {};
  }
}

}  // namespace

SOAPValueReader::SOAPValueReader(const QV_WSSerializerBase& handler, const XMLNode& body, NamespaceTable table)
    : _handler(handler), _body(body), _bodyTable(std::move(table)), _allowance(kFreeExpansion) {
  for (const XMLNode& entry : body.children()) {
    const std::size_t size = sizeOf(entry);
    _allowance += kGreatestExpansionFactor * size;
    if (const auto id = identifierOf(entry, _bodyTable)) _anchors.try_emplace(lowercase(*id), Anchor{&entry, size});
  }
}

Dictionary SOAPValueReader::readMembers(const XMLNode& element, const NamespaceTable& table) {
  Dictionary members;
  std::unordered_map<std::string_view, QV_AutoArray> repeated;
  for (const XMLNode& child : element.children()) {
    if (!QV_treeIsElement(&child)) continue;
    Value value = parseSOAPType(child, table);
    if (_error) break;

    const Value& first = members[child.string()];
    if (first.isNone()) {
      members.set(std::string(child.string()), std::move(value));
    } else {
      const auto [entry, isSecond] = repeated.try_emplace(child.string(), first);
      if (isSecond && !first.ifArray()) entry->second.appendValue(first);
      entry->second.appendValue(std::move(value));
    }
  }
  for (auto& [name, values] : repeated) members.set(std::string(name), std::move(values.getMutableArray()));
  return members;
}

Value SOAPValueReader::parseSOAPType(const XMLNode& element, NamespaceTable table) {
  QV_xmlQV_GetElementNamespaces(element, table);
  Value value = askOverrides(element, table);
  return value.isNone() ? readContent(element, table, /*isAnchor=*/false) : value;
}

Value SOAPValueReader::parseSOAPArray(const XMLNode& element, const NamespaceTable& table) {
  traceLine("in parseSOAPArray\n");
  Array items;
  for (const XMLNode& child : element.children()) {
    if (!QV_treeIsElement(&child)) continue;
    items.push_back(parseSOAPType(child, table));
    if (_error) return {};
  }
  return items;
}

Value SOAPValueReader::parseSOAPDictionary(const XMLNode& element, const NamespaceTable& table) {
  traceLine("in parseSOAPDictionary\n");
  return readMembers(element, table);
}

Value SOAPValueReader::askOverrides(const XMLNode& element, const NamespaceTable& table) const {
  Value value = _handler.deserilizeOverride(element, table, element.string(), _body);
  if (!value.isNone() || !holdsElements(element)) return value;

  const XMLNode& child = *firstContent(element);
  NamespaceTable childTable = table;
  QV_xmlQV_GetElementNamespaces(child, childTable);
  return _handler.deserilizeOverride(child, childTable, child.string(), _body);
}

Value SOAPValueReader::readContent(const XMLNode& element, const NamespaceTable& table, bool isAnchor) {
  // The parser bounds the nesting of elements, but not that of references.
  if (_depth == kDeepestXMLNesting) return fail("Values are nested too deeply");
  ++_depth;
  const ScopeExit leave([&] { --_depth; });

  if (!firstContent(element)) {
    if (const auto reference = instanceAttribute(element, table, "href")) return follow(*reference);
  }
  if (element.firstChild() || isAnchor) return readTyped(element, table);
  return hasArrayType(element, table) ? Value(Array()) : Null();
}

Value SOAPValueReader::readTyped(const XMLNode& element, const NamespaceTable& table) {
  const QualifiedName type = typeOf(element, table);
  QV_WSTypeID kind = QV_WSQualifiedtoWSType(type.namespaceName, type.localName);
  if (kind == QV_WSTypeID::unknown) kind = kindInAnyCase(type);
  if (kind == QV_WSTypeID::array) return parseSOAPArray(element, table);
  if (kind == QV_WSTypeID::dictionary) return parseSOAPDictionary(element, table);

  const bool isCompound = holdsElements(element);
  const Text text = isCompound ? std::nullopt : QV_copyXMLStringFromTree(element.firstChild());
  if (Value value = simpleValue(kind, text); !value.isNone()) return value;

  const bool mayBeCompound = kind == QV_WSTypeID::unknown || kind == QV_WSTypeID::string;
  if (!text && isSchemaType(type) && !(isCompound && mayBeCompound)) {
    return kind == QV_WSTypeID::string ? Null() : fail(concat("No value for ", type.localName));
  }

  // The type says nothing that is of use, so the shape of the element decides.
  if (hasArrayType(element, table)) return parseSOAPArray(element, table);
  if (isCompound || !firstContent(element)) return parseSOAPDictionary(element, table);
  if (!mixesTextAndElements(element)) return text;
  return fail(concat("Don't know how to deserialize '", type.localName, "' in namespace '",
                     type.namespaceName.value_or(""), '\''));
}

Value SOAPValueReader::follow(std::string_view reference) {
  if (reference.starts_with('#')) reference.remove_prefix(1);
  const auto found = _anchors.find(lowercase(reference));
  if (found == _anchors.end()) return fail("Can't locate anchor element in reply");

  Anchor& anchor = found->second;
  if (anchor.isBeingRead) return fail("References form a cycle");
  if (anchor.size > _allowance) return fail("References make the document too large");
  _allowance -= anchor.size;

  NamespaceTable table = _bodyTable;
  QV_xmlQV_GetElementNamespaces(*anchor.element, table);
  anchor.isBeingRead = true;
  Value value = readContent(*anchor.element, table, /*isAnchor=*/true);
  anchor.isBeingRead = false;
  return value;
}

Value SOAPValueReader::fail(std::string error) {
  if (!_error) _error = std::move(error);
  return {};
}

}  // namespace orvane
