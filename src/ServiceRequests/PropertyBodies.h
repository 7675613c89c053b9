// The documents that carry a caller's properties. Each function logs and throws `InvalidArgumentException` for a name
// that is no XML name and for a value that XML cannot carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// Checks a local name, which is about to follow a prefix (Namespaces in XML 1.0, 3).
void requirePropertyName(std::string_view name);

/// Checks one of the properties that `_initForPropFindWithDepth` takes.
void requireSoughtProperty(const Value& property);

/// See `QVDAVPropertiesRequest`.
std::string propPatchBody(const Dictionary& properties, std::string_view nameSpace,
                          const std::optional<Dictionary>& context);

/// See `QVDAVIndex`.
std::string indexBody(const Dictionary& entries);

}  // namespace orvane
