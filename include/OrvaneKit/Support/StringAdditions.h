// Quoting for XML and for URLs, and the reading of media types. Any thread may call these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// Escapes "&", "<", ">" and the double quote; the apostrophe stays.
ORVANE_EXPORT std::string OrvaneKitstringByXMLQuoting(std::string_view text);

/// Percent-escapes the characters of `extra` and all that are neither reserved nor unreserved in RFC 2396, "%" and
/// "#" among them. The first "?wsc=" and the first "$transform=" stay as written: the service gives them a meaning.
ORVANE_EXPORT std::string OrvaneKitstringByURLQuotingWithCharactersToEscape(std::string_view text,
                                                                            std::string_view extra);

/// Turns a path into a request URI: the above, with "?&+=" as the extra characters.
ORVANE_EXPORT std::string OrvaneKitstringByURLQuoting(std::string_view text);

/// Decodes the percent escapes. Answers `text` itself when one is malformed, or when the result is not UTF-8.
ORVANE_EXPORT std::string OrvaneKitstringByURLUnquoting(std::string_view text);

/// Keys of what `OrvaneKitmimeAnalysis` answers.
inline constexpr char OrvaneKitDAVMimeTypeInfo[] = "DAVMimeTypeInfo";              ///< "text/html"
inline constexpr char OrvaneKitDAVMimeTypeMajorInfo[] = "DAVMimeTypeMajorInfo";    ///< "text"
inline constexpr char OrvaneKitDAVMimeTypeMinorInfo[] = "DAVMimeTypeMinorInfo";    ///< "html"
inline constexpr char OrvaneKitDAVStringEncodingInfo[] = "DAVStringEncodingInfo";  ///< An `Encoding`, as an integer.

/// The pieces of a media type, such as the value of a "Content-Type" header. A piece that it lacks is left out.
ORVANE_EXPORT Dictionary OrvaneKitmimeAnalysis(std::string_view mediaType);

/// `Encoding::invalid` for an unknown name.
inline Encoding OrvaneKitencodingForIANACharSetName(std::string_view name) { return encodingNamed(name); }

/// None for `Encoding::invalid`.
inline std::optional<std::string_view> OrvaneKitIANACharSetNameFromEncoding(Encoding encoding) {
  return ianaName(encoding);
}

inline bool OrvaneKithasKey(const Dictionary& dictionary, std::string_view key) { return dictionary.contains(key); }

}  // namespace orvane
