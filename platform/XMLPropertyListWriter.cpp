/*
 * Writes a `Value` as an XML property list, one element after another, indented by tabs. `write`
 * recurses through `writeContainer`, and a single value that cannot be written makes every caller
 * up to `document` fail, so no partial text gets out.
 */
#include <cmath>

#include "platform/Base64Codec.h"
#include "platform/PropertyList.h"
#include "platform/Text.h"
#include "platform/XMLCharacters.h"
#include "platform/XMLParser.h"

namespace orvane {
namespace {

/// Each `write` answers whether it could.
class Writer {
 public:
  std::optional<std::string> document(const Value& list) && {
    _xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (!write(list)) return std::nullopt;
    return std::move(_xml) + "</plist>\n";
  }

 private:
  bool write(const Value& value) {
    // At a `_depth` of 510, the plist, 510 containers and this value make 512 open elements, which
    // is just allowed; at 511 the value is refused.
    if (_depth + 1 >= kDeepestXMLNesting) return false;  // <plist> takes one level.
    switch (value.kind()) {
      case Value::Kind::boolean:
        addLine(value.asBool() ? "<true/>" : "<false/>");
        return true;
      case Value::Kind::integer:
        return writeElement("integer", value.description());
      case Value::Kind::real:
        return writeElement("real", value.description());
      case Value::Kind::string:
        return writeElement("string", value.asString());
      case Value::Kind::date: {
        const std::string text = value.asDate().isoText();
        const Date whole(std::floor(value.asDate().secondsSince1970()));
        // The date is written only if its text reads back as the same second, with fractions
        // rounded down: 12.75 is compared as 12, and -0.25 as -1.
        return Date::fromISOText(text) == whole && writeElement("date", text);
      }
      case Value::Kind::data:
        return writeElement("data", encodeBase64(value.asData().view()));
      case Value::Kind::array:
        return writeContainer("array", value.asArray());
      case Value::Kind::dictionary:
        return writeContainer("dict", value.asDictionary());
      default:
        return false;
    }
  }

  // Lets `writeContainer` treat a dictionary's entries like an array's members.
  bool write(const Dictionary::value_type& entry) { return writeElement("key", entry.first) && write(entry.second); }

  template <typename Members>
  bool writeContainer(std::string_view name, const Members& members) {
    addLine('<', name, '>');
    ++_depth;
    for (const auto& member : members) {
      // `_depth` stays raised here, which does no harm because the failure ends the whole
      // document.
      if (!write(member)) return false;
    }
    --_depth;
    addLine("</", name, '>');
    return true;
  }

  bool writeElement(std::string_view name, std::string_view text) {
    if (!fitsXML(text)) return false;
    // XML parsers turn a raw carriage return into a line feed, hence the "\r" for `escapeXML`.
    addLine('<', name, '>', escapeXML(text, "\r"), "</", name, '>');
    return true;
  }

  template <typename... Pieces>
  void addLine(const Pieces&... pieces) {
    append(_xml, std::string(_depth, '\t'), pieces..., '\n');
  }

  std::string _xml;
  int _depth = 0;
};

}  // namespace

std::optional<std::string> writeXMLPropertyList(const Value& list) { return Writer().document(list); }

}  // namespace orvane
