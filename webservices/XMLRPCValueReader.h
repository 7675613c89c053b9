#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webservices/Namespaces.h"

namespace orvane {

/// Whether `node` is an element whose whole name is `name`, in any case.
bool isElementNamed(const XMLNode* node, std::string_view name);

/// Reads XML-RPC <value> elements. It recurses as deep as the tree goes, which the parser has bounded.
class XMLRPCValueReader {
 public:
  /// None for a value that holds nothing, and after an error.
  Value parseType(const XMLNode& value);

  const ErrorText& error() const { return _error; }

 private:
  struct Member {
    std::optional<std::string> name;
    std::optional<Value> value;
  };

  Value parseScalar(const XMLNode& type);
  Value parseArray(const XMLNode& array);
  Value parseStruct(const XMLNode& record);
  void parseMember(const XMLNode& member, Dictionary& record);
  void checkStructChild(const XMLNode& child, Member& member);
  Value fail(std::string text);

  ErrorText _error;
};

}  // namespace orvane
