// Property lists: trees of dictionaries, arrays, texts, data, numbers and dates, as XML or in the old text style.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// Reads either form, or a strings file, in UTF-8 or (behind a byte-order mark) UTF-16. Input that is empty, malformed
/// or nested absurdly deep gives none, and the reason in `error`.
Value readPropertyList(std::string_view bytes, std::string* error = nullptr);

/// Like `readPropertyList`, for one form only. The old style, given in UTF-8, knows no numbers or dates: they come as
/// texts.
Value readXMLPropertyList(std::string_view bytes, std::string* error = nullptr);
Value readTextPropertyList(std::string_view text, std::string* error = nullptr);

/// An XML document in UTF-8; its dates are in whole seconds. None when `list` could not be read back: it holds another
/// kind of value or a text that XML cannot carry, or is nested too deeply.
std::optional<std::string> writeXMLPropertyList(const Value& list);

/// The old style, in ASCII. A set is written as an array, what else the style lacks as its description, and a byte that
/// is not UTF-8 as "?".
std::string writeTextPropertyList(const Value& list);

/// The old style without the outer braces: one "key = value;" for each entry.
std::string writeStringsFile(const Dictionary& dictionary);

}  // namespace orvane
