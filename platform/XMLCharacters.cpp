/*
 * Checks whether text may stand in an XML document, escapes it, and turns an entity's name back
 * into its character, with one table of entities serving both directions.
 */
#include "platform/XMLCharacters.h"

#include <algorithm>

#include <OrvaneKit/platform/Encoding.h>

#include "platform/Text.h"

namespace orvane {
namespace {

struct Entity {
  char character;
  std::string_view name;
};

constexpr Entity kEntities[] = {{'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'"', "quot"}, {'\'', "apos"}};

}  // namespace

bool fitsXML(std::string_view text) {
  // The parameter is unsigned because bytes of 0x80 and above could otherwise be negative, and
  // text beyond ASCII would be refused.
  const auto isForbidden = [](unsigned char c) { return c < ' ' && c != '\t' && c != '\n' && c != '\r'; };
  return isValidUTF8(text) && std::none_of(text.begin(), text.end(), isForbidden) &&
         text.find("\xEF\xBF\xBE") == text.npos && text.find("\xEF\xBF\xBF") == text.npos;
}

std::string escapeXML(std::string_view text, std::string_view others) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // Quotes have entities too but stay as they are unless others names them.
    if (c != '&' && c != '<' && c != '>' && std::ranges::find(others, c) == others.end()) {
      escaped += c;
    } else if (const auto* entity = std::ranges::find(kEntities, c, &Entity::character);
               entity != std::end(kEntities)) {
      append(escaped, '&', entity->name, ';');
    } else {
      // A carriage return named in others becomes "&#13;".
      append(escaped, "&#", static_cast<int>(c), ';');
    }
  }
  return escaped;
}

std::optional<char> characterOfEntity(std::string_view name) {
  const Entity* entity = std::ranges::find(kEntities, name, &Entity::name);
  return entity != std::end(kEntities) ? std::optional(entity->character) : std::nullopt;
}

}  // namespace orvane
