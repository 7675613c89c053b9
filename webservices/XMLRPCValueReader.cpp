#include "webservices/XMLRPCValueReader.h"

#include <algorithm>

#include "webservices/Codecs.h"
#include "webservices/TreeHelpers.h"

namespace orvane {
namespace {

constexpr std::string_view sPositives[] = {"1", "true", "yes", "y", "t"};

Value readBoolean(std::string_view text) {
  return std::ranges::any_of(sPositives, [text](std::string_view yes) { return equalsIgnoringCase(text, yes); });
}

struct ScalarType {
  std::string_view name;
  Value (*read)(std::string_view text);
};

constexpr ScalarType kScalarTypes[] = {
    {"i4", QV_makeIntValueFromString},
    {"int", QV_makeIntValueFromString},
    {"boolean", readBoolean},
    {"double", [](std::string_view text) -> Value { return leadingDouble(text).value_or(0); }},
    {"dateTime.iso8601", [](std::string_view text) -> Value { return QV_isoDecodeDate(text); }},
    {"base64", [](std::string_view text) -> Value { return QV_decodeBinaryData(text); }},
};

std::size_t countContent(const XMLNode& parent) {
  std::size_t count = 0;
  for (const XMLNode* child = firstContent(parent); child; child = nextContent(*child)) ++count;
  return count;
}

}  // namespace

bool isElementNamed(const XMLNode* node, std::string_view name) {
  return QV_treeIsElement(node) && (node->string() == name || equalsIgnoringCase(node->string(), name));
}

Value XMLRPCValueReader::parseType(const XMLNode& value) {
  const XMLNode* type = firstContent(value);
  if (!QV_treeIsElement(type)) return QV_copyXMLStringFromTree(value.firstChild());
  if (QV_getElementName(type).empty()) return fail("Can't get name of element");
  if (isElementNamed(type, "string")) return QV_copyXMLStringFromTree(type->firstChild());
  if (isElementNamed(type, "struct")) return parseStruct(*type);
  if (isElementNamed(type, "array")) return parseArray(*type);
  return parseScalar(*type);
}

Value XMLRPCValueReader::parseScalar(const XMLNode& type) {
  if (QV_treeIsElement(firstContent(type))) return fail(concat("No value for ", type.string()));
  for (const auto& [name, read] : kScalarTypes) {
    if (isElementNamed(&type, name)) return read(QV_copyXMLStringFromTree(type.firstChild()).value_or(""));
  }
  return fail(concat("Don't know how to deserialize ", type.string()));
}

Value XMLRPCValueReader::parseArray(const XMLNode& array) {
  const XMLNode* data = firstContent(array);
  if (!isElementNamed(data, "data")) return fail("<array> should only containa single <data> element");

  Array elements;
  elements.reserve(countContent(*data));
  for (const XMLNode* child = firstContent(*data); child; child = nextContent(*child)) {
    if (!isElementNamed(child, "value")) return fail("non-value element found in <data> part of <array>");
    Value element = parseType(*child);
    if (_error) return {};
    elements.push_back(element.isNone() ? Value("") : std::move(element));
  }
  return elements;
}

Value XMLRPCValueReader::parseStruct(const XMLNode& record) {
  Dictionary members;
  members.reserve(countContent(record));
  for (const XMLNode* member = firstContent(record); member; member = nextContent(*member)) {
    parseMember(*member, members);
    if (_error) return {};
  }
  return members;
}

void XMLRPCValueReader::parseMember(const XMLNode& member, Dictionary& record) {
  const XMLNode* first = firstContent(member);
  if (!first) {
    fail("empty <member> element");
    return;
  }
  Member read;
  checkStructChild(*first, read);
  const XMLNode* second = nextContent(*first);
  if (_error || !second) return;

  checkStructChild(*second, read);
  if (!read.name) fail("missing <name> element for <member>");
  if (_error) return;
  record.set(std::move(*read.name), read.value && !read.value->isNone() ? std::move(*read.value) : Null());
}

void XMLRPCValueReader::checkStructChild(const XMLNode& child, Member& member) {
  if (isElementNamed(&child, "name")) {
    if (member.name) fail("too many <name> elements for a <member>");
    member.name = QV_copyXMLStringFromTree(child.firstChild());
  } else if (isElementNamed(&child, "value")) {
    member.value = member.value ? fail("too many <value> elements for a <member>") : parseType(child);
  } else {
    fail("unknown element in <member>");
  }
}

/// The first error stands.
Value XMLRPCValueReader::fail(std::string text) {
  if (!_error) _error = std::move(text);
  return {};
}

}  // namespace orvane
