#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "webservices/Namespaces.h"
#include "webservices/SerializerBase.h"

namespace orvane {

/// Reads the encoded values of one body (SOAP 1.1, 5). The first error ends all reading. Time and memory stay in
/// proportion to the body, wherever its references lead.
class SOAPValueReader {
 public:
  /// `table` is the one in force at `body`. The handler, whose overrides are asked, and the body outlive the reader.
  SOAPValueReader(const QV_WSSerializerBase& handler, const XMLNode& body, NamespaceTable table);

  /// The child elements' values by name, as far as they could be read. Those of one name make an array.
  Dictionary readMembers(const XMLNode& element, const NamespaceTable& table);

  const ErrorText& error() const { return _error; }

 private:
  /// A child of the body that references can name.
  struct Anchor {
    const XMLNode* element;
    std::size_t size;
    bool isBeingRead = false;
  };

  // `parseSOAPType` takes the table of the element's parent; the others take the element's own.
  Value parseSOAPType(const XMLNode& element, NamespaceTable table);
  Value parseSOAPArray(const XMLNode& element, const NamespaceTable& table);
  Value parseSOAPDictionary(const XMLNode& element, const NamespaceTable& table);
  Value askOverrides(const XMLNode& element, const NamespaceTable& table) const;
  Value readContent(const XMLNode& element, const NamespaceTable& table, bool isAnchor);
  Value readTyped(const XMLNode& element, const NamespaceTable& table);
  Value follow(std::string_view reference);
  Value fail(std::string error);

  const QV_WSSerializerBase& _handler;
  const XMLNode& _body;
  const NamespaceTable _bodyTable;
  std::unordered_map<std::string, Anchor> _anchors;  // By identifier, in lower case.
  std::size_t _allowance;                            // How much more may be read through references.
  int _depth = 0;
  ErrorText _error;
};

}  // namespace orvane
