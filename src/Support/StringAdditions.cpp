#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/PercentEncoding.h"
#include "platform/Text.h"
#include "platform/XMLCharacters.h"

namespace orvane {
namespace {

void restoreFirst(std::string& text, std::string_view escaped, std::string_view original) {
  if (const std::size_t start = text.find(escaped); start != text.npos) text.replace(start, escaped.size(), original);
}

/// Takes what precedes `delimiter`, or all, off the front of `text`. The delimiter stays.
std::string_view takeUpTo(std::string_view& text, char delimiter) {
  const std::string_view taken = text.substr(0, text.find(delimiter));
  text.remove_prefix(taken.size());
  return trim(taken);
}

/// Passes over white space, and over `c` if that comes next.
bool skip(std::string_view& text, char c) {
  text = trim(text);
  return takeCharacter(text, c);
}

/// The value of the last "charset" among `parameters`, each of which starts with ";" (RFC 9110, 5.6.6).
std::string_view charsetAmong(std::string_view parameters) {
  std::string_view charset;
  while (skip(parameters, ';')) {
    const std::string_view name = takeUpTo(parameters, '=');
    if (name.empty() || !skip(parameters, '=')) break;
    const bool isQuoted = skip(parameters, '"');
    const std::string_view value = takeUpTo(parameters, isQuoted ? '"' : ';');
    if (isQuoted) skip(parameters, '"');
    if (equalsIgnoringCase(name, "charset") && !value.empty()) charset = value;
  }
  return charset;
}

}  // namespace

std::string OrvaneKitstringByXMLQuoting(std::string_view text) { return escapeXML(text, "\""); }

std::string OrvaneKitstringByURLQuotingWithCharactersToEscape(std::string_view text, std::string_view extra) {
  std::string quoted = percentEncodeURI(text, extra);
  restoreFirst(quoted, "%3Fwsc%3D", "?wsc=");
  restoreFirst(quoted, "$transform%3D", "$transform=");
  return quoted;
}

std::string OrvaneKitstringByURLQuoting(std::string_view text) {
  return OrvaneKitstringByURLQuotingWithCharactersToEscape(text, "?&+=");
}

std::string OrvaneKitstringByURLUnquoting(std::string_view text) {
  std::optional<std::string> decoded = percentDecode(text);
  return decoded && isValidUTF8(*decoded) ? std::move(*decoded) : std::string(text);
}

Dictionary OrvaneKitmimeAnalysis(std::string_view mediaType) {
  std::string_view type = takeUpTo(mediaType, ';');
  const std::string_view major = type.find('/') != type.npos ? takeUpTo(type, '/') : std::string_view();
  skip(type, '/');
  const std::string_view minor = trim(type);
  const std::string_view charset = charsetAmong(mediaType);

  Dictionary info;
  if (!charset.empty()) info.set(OrvaneKitDAVStringEncodingInfo, static_cast<int>(encodingNamed(charset)));
  if (!minor.empty()) info.set(OrvaneKitDAVMimeTypeMinorInfo, minor);
  if (!major.empty()) info.set(OrvaneKitDAVMimeTypeMajorInfo, major);
  if (!major.empty() && !minor.empty()) info.set(OrvaneKitDAVMimeTypeInfo, concat(major, '/', minor));
  return info;
}

}  // namespace orvane
