/*
 * Turns values into the text that stands for them in XML and back, and maps the type names of a
 * schema to kinds of value. Each function works on its arguments and on constant tables, so calls
 * share no state and need no order. Input that is not understood gets a fallback, such as 0 or the
 * unknown type, and only the base64 decoder can return none.
 */
#include "webservices/Codecs.h"

#include <algorithm>

#include <OrvaneKit/webservices/Constants.h>

#include "platform/Base64Codec.h"
#include "platform/Text.h"
#include "platform/XMLCharacters.h"

namespace orvane {
namespace {

struct SchemaType {
  std::string_view name;
  QV_WSTypeID type;
};

// The lookup minds case: "Array" is found, "array" is not.
constexpr SchemaType kSchemaTypes[] = {
    {"nil", QV_WSTypeID::null},
    {"null", QV_WSTypeID::null},
    {"NULL", QV_WSTypeID::null},
    {"boolean", QV_WSTypeID::boolean},
    {"bool", QV_WSTypeID::boolean},
    {"i4", QV_WSTypeID::integer},
    {"int", QV_WSTypeID::integer},
    {"long", QV_WSTypeID::integer},
    {"short", QV_WSTypeID::integer},
    {"double", QV_WSTypeID::real},
    {"decimal", QV_WSTypeID::real},
    {"float", QV_WSTypeID::real},
    {"string", QV_WSTypeID::string},
    {"timeInstant", QV_WSTypeID::date},
    {"dateTime", QV_WSTypeID::date},
    {"base64", QV_WSTypeID::data},
    {"base64Binary", QV_WSTypeID::data},
    {"Array", QV_WSTypeID::array},
    {"Dictionary", QV_WSTypeID::dictionary},
};

bool isSchemaNamespace(std::string_view name) {
  return equalsIgnoringCase(name, QV_WS_SOAP_1999_SCHEMA_NAMESPACE) ||
         equalsIgnoringCase(name, QV_WS_SOAP_2001_SCHEMA_NAMESPACE) ||
         equalsIgnoringCase(name, QV_WS_SOAP_1999_ENCODING_NAMESPACE);
}

}  // namespace

std::string QV_entityEncodeString(std::string_view text) { return escapeXML(text, "\"'\r"); }

std::string QV_decodeEntityReference(std::optional<std::string_view> name) {
  if (!name) return "<<Unknown Escape>>";
  const std::optional<char> character = characterOfEntity(*name);
  return character ? concat(*character) : concat('&', *name, ';');
}

std::string QV_decodeUnparsedEntityReference(std::string_view reference) {
  const bool isDelimited = reference.starts_with('&') && reference.ends_with(';');
  // What passes the test above has at least two characters, so the size cannot wrap below zero.
  const auto character = isDelimited ? characterOfEntity(reference.substr(1, reference.size() - 2)) : std::nullopt;
  return character ? concat(*character) : concat('&', reference, ';');
}

std::string QV_encodeBinaryData(const Data& data, int level) {
  constexpr int kDeepestLevel = 8;
  constexpr std::size_t kGroupsInLongestLine = 19;
  // The clamp leaves at least 11 groups for a line. Level 0 takes 19 * 3 = 57 bytes, which give 76
  // digits; level 8 takes 33 bytes, which give 44 digits after 4 tabs. Since a line holds whole
  // groups of 3 bytes, padding can occur in the last line only.
  const auto indent = static_cast<std::size_t>(std::clamp(level, 0, kDeepestLevel));
  const std::size_t bytesInLine = (kGroupsInLongestLine - indent) * 3;

  std::string text;
  for (std::size_t start = 0; start < data.size(); start += bytesInLine) {
    const std::string_view line = data.view().substr(start, bytesInLine);
    text.append(indent / 2, '\t');
    append(text, encodeBase64(line), line.size() == bytesInLine ? "\n" : "");
  }
  return text;
}

std::optional<Data> QV_decodeBinaryData(std::string_view text) {
  // The whole text has to pass, even what follows a "<".
  if (!std::ranges::all_of(text, isASCII)) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int digits = 0;
  std::size_t padding = 0;
  for (const char c : text.substr(0, text.find('<'))) {
    const std::size_t digit = c == '=' ? 0 : kBase64Alphabet.find(c);
    // White space must be passed over before the padding is counted, so that "TQ= =" still has
    // two.
    if (digit == text.npos && kWhiteSpace.find(c) != text.npos) continue;
    padding = c == '=' ? padding + 1 : 0;
    if (digit == text.npos) continue;

    group = group << 6 | static_cast<std::uint32_t>(digit);
    if (++digits < 4) continue;
    const char decoded[] = {static_cast<char>(group >> 16), static_cast<char>(group >> 8), static_cast<char>(group)};
    // "TQ==" gives the digits 19, 16, 0 and 0, and two paddings leave one byte, 77. The group
    // needs no reset, as the casts drop the bits of older digits. Digits that fill no group of
    // four at the end are dropped.
    bytes.append(decoded, std::size(decoded) - std::min(padding, std::size(decoded)));
    digits = 0;
  }
  return Data(std::move(bytes));
}

Value QV_makeIntValueFromString(std::string_view text) {
  constexpr std::size_t kLongestLiteral = 128;
  return leadingInteger(text.substr(0, kLongestLiteral), 0).value_or(0);
}

QV_WSTypeID QV_WSQualifiedtoWSType(std::optional<std::string_view> namespaceName, std::string_view typeName) {
  if (!namespaceName || !isSchemaNamespace(*namespaceName)) {
    // "xsd:int" is looked up as "int" and gives an integer.
    const std::size_t colon = typeName.rfind(':');
    if (colon == 0 || colon == typeName.npos) return QV_WSTypeID::unknown;
    typeName.remove_prefix(colon + 1);
  }
  const SchemaType* known = std::ranges::find(kSchemaTypes, typeName, &SchemaType::name);
  return known != std::end(kSchemaTypes) ? known->type : QV_WSTypeID::unknown;
}

void QV_findReplaceAll(std::string& text, std::string_view target, std::string_view replacement) {
  text = replaceAll(text, target, replacement);
}

}  // namespace orvane
