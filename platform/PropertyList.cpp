#include "platform/PropertyList.h"

#include <OrvaneKit/platform/Encoding.h>

#include "platform/ByteOrderMarks.h"
#include "platform/Text.h"

namespace orvane {
namespace {

/// Old-style data starts with "<" too, but holds nothing but hexadecimal digits.
bool isXML(std::string_view text) {
  if (!text.starts_with('<')) return false;
  const std::size_t end = text.find_first_not_of(concat("0123456789abcdefABCDEF", kWhiteSpace), 1);
  return end == text.npos || text[end] != '>';
}

}  // namespace

Value readPropertyList(std::string_view bytes, std::string* error) {
  if (startsWithUTF16Mark(bytes)) {
    const std::optional<std::string> text = decodeText(bytes, Encoding::utf16);
    if (text && !isXML(trim(*text))) return readTextPropertyList(*text, error);
    return readXMLPropertyList(bytes, error);
  }
  bytes = withoutUTF8Mark(bytes);
  return isXML(trim(bytes)) ? readXMLPropertyList(trim(bytes), error) : readTextPropertyList(bytes, error);
}

}  // namespace orvane
