/*
 * Reads an XML property list into a `Value`. The parser's events drive a stack of open elements: a
 * start tag pushes one if its parent may hold it, text gathers in one buffer, and an end tag turns
 * the top element into a value and hands it to its parent as key, entry or member. The outermost
 * element's value becomes the list. What breaks the format throws `XMLRefusal`, which comes back
 * from `parseXML` as an error with its line.
 */
#include <algorithm>
#include <charconv>

#include "platform/Base64Codec.h"
#include "platform/PropertyList.h"
#include "platform/Text.h"
#include "platform/XMLParser.h"

namespace orvane {
namespace {

// `std::from_chars` takes no leading plus, so it is cut off here. "+-5" keeps its plus, so that
// `realFrom` rejects it instead of reading -5.
std::string_view numberIn(std::string_view text) {
  text = trim(text);
  return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

Value integerFrom(std::string_view text) {
  text = numberIn(text);
  return text.starts_with("0x") ? wholeInteger(text.substr(2), 16) : wholeInteger(text);
}

Value realFrom(std::string_view text) {
  text = numberIn(text);
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must fill the whole text: "1.5x" stops early and gives none, as do an empty text
  // and a number too large for a double.
  return error == std::errc() && end == text.data() + text.size() ? Value(number) : Value();
}

Value dataFrom(std::string_view text) {
  std::optional<std::string> bytes = decodeBase64(text);
  return bytes ? Value(Data(std::move(*bytes))) : Value();
}

Value stringFrom(std::string_view text) { return text; }
Value dateFrom(std::string_view text) { return Date::fromISOText(trim(text)); }

template <bool flag>
Value booleanFrom(std::string_view text) {
  return trim(text).empty() ? Value(flag) : Value();
}

enum class Role { document, dictionary, array, key, scalar };

struct Element {
  std::string_view name;
  Role role;
  Value (*read)(std::string_view text) = nullptr;  ///< For those that hold text. It answers none for a malformed one.
};

// The entries without `read` are the containers, and `characters` and `mayStart` tell them by
// that. Each key or scalar needs one, since `valueOf` calls it unchecked.
constexpr Element kElements[] = {
    {"key", Role::key, stringFrom},
    {"string", Role::scalar, stringFrom},
    {"integer", Role::scalar, integerFrom},
    {"real", Role::scalar, realFrom},
    {"true", Role::scalar, booleanFrom<true>},
    {"false", Role::scalar, booleanFrom<false>},
    {"date", Role::scalar, dateFrom},
    {"data", Role::scalar, dataFrom},
    {"dict", Role::dictionary},
    {"array", Role::array},
    {"plist", Role::document},
};

class Reader final : public XMLHandler {
 public:
  const Value& list() const { return _list; }

  void startElement(std::string_view name, std::span<const XMLAttribute>) override {
    const Element* element = std::find_if(std::begin(kElements), std::end(kElements),
                                          [name](const Element& candidate) { return candidate.name == name; });
    if (element == std::end(kElements) || !mayStart(element->role)) throw XMLRefusal(concat("unexpected <", name, '>'));
    _open.push_back({element});
    // One buffer does for all levels, because an element that holds text may have no child that
    // would clear it.
    _text.clear();
  }

  void characters(std::string_view text) override {
    if (_open.back().element->read) {
      _text += text;
    } else if (!trim(text).empty()) {
      throw XMLRefusal(concat("unexpected text in <", _open.back().element->name, '>'));
    }
  }

  void endElement(std::string_view name) override {
    const Role role = _open.back().element->role;
    // Comes before the pop, as it moves the contents out of the top element.
    Value value = valueOf(_open.back());
    if (value.isNone()) throw XMLRefusal(concat("malformed <", name, '>'));
    _open.pop_back();

    if (_open.empty()) {
      _list = std::move(value);
    } else if (Open& parent = _open.back(); role == Role::key) {
      parent.key = value.asString();
    } else if (parent.key) {
      // A waiting key implies a dictionary, since `mayStart` lets a key in nowhere else.
      parent.entries.set(std::move(*parent.key), std::move(value));
      parent.key.reset();
    } else {
      parent.members.push_back(std::move(value));
    }
  }

 private:
  struct Open {
    const Element* element;
    Array members;
    Dictionary entries;
    std::optional<std::string> key;  ///< Read, and waiting for its value.
  };

  bool mayStart(Role role) const {
    if (_open.empty()) return role != Role::key;
    const Open& parent = _open.back();
    if (parent.element->read || role == Role::document) return false;
    // Both sides must agree: a dictionary with no key waiting takes only a key; one with a key
    // waiting, an array or a plist takes anything but a key.
    return (role == Role::key) == (parent.element->role == Role::dictionary && !parent.key);
  }

  Value valueOf(Open& open) const {
    switch (open.element->role) {
      case Role::document:
        // A plist with no value or with two gives none, which `endElement` refuses.
        return open.members.size() == 1 ? open.members.front() : Value();
      case Role::dictionary:
        // A key still waiting at the end has no value, so the dictionary is malformed.
        return open.key ? Value() : Value(std::move(open.entries));
      case Role::array:
        return std::move(open.members);
      default:
        return open.element->read(_text);
    }
  }

  std::vector<Open> _open;
  std::string _text;
  Value _list;
};

}  // namespace

Value readXMLPropertyList(std::string_view bytes, std::string* error) {
  Reader reader;
  const std::optional<XMLError> failure = parseXML(bytes, reader);
  if (!failure) return reader.list();
  if (error) *error = concat("Malformed XML property list: ", failure->description, " on line ", failure->line);
  return {};
}

}  // namespace orvane
