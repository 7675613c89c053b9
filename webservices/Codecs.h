// The texts that stand for values in documents.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>
#include <OrvaneKit/webservices/Types.h>

namespace orvane {

/// Escapes the five characters that have entities, and the carriage return, which a parser would read as a line feed.
std::string QV_entityEncodeString(std::string_view text);

/// The character of a predefined entity; any other name between "&" and ";".
std::string QV_decodeEntityReference(std::optional<std::string_view> name);

/// The same for a name that comes with its "&" and ";".
std::string QV_decodeUnparsedEntityReference(std::string_view reference);

/// "20040102T03:04:05Z" in the basic form, else "2004-01-02T03:04:05Z".
std::string QV_wsZRDateToISO8601String(Date date, bool basic);
inline std::string QV_isoEncodeDate(Date date, bool basic) { return QV_wsZRDateToISO8601String(date, basic); }

/// Reads either form, with or without a zone, and drops a fraction of a second. It never fails: what is no digit counts
/// as 0, a month or day of 0 as the first, and a field beyond its range carries into its neighbour.
Date QV_wsCreateDateFromISO8601(std::string_view text);
inline Date QV_isoDecodeDate(std::string_view text) { return QV_wsCreateDateFromISO8601(text); }

/// Base64 in lines, which get shorter and start with more tabs as `level` rises.
std::string QV_encodeBinaryData(const Data& data, int level);

/// Passes over what is not base64, and stops at a "<". None for a text that is not ASCII.
std::optional<Data> QV_decodeBinaryData(std::string_view text);

/// The C literal that `text` starts with, or 0.
Value QV_makeIntValueFromString(std::string_view text);

/// The kind of value for a type of XML Schema or of the SOAP encoding. In any other namespace, only a name with a
/// prefix is looked up, by what follows that.
QV_WSTypeID QV_WSQualifiedtoWSType(std::optional<std::string_view> namespaceName, std::string_view typeName);

void QV_findReplaceAll(std::string& text, std::string_view target, std::string_view replacement);

}  // namespace orvane
