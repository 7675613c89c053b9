#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/XMLTree.h"
#include "webservices/Namespaces.h"
#include "webservices/WSDLFetching.h"

namespace orvane {

inline constexpr char kWSDLNamespace[] = "http://schemas.xmlsoap.org/wsdl/";

/// What the documents of one description share while they are read.
struct WSDLImports {
  WSDLFetcher fetch;
  std::vector<URL> beingRead;
  int count = 0;
  std::size_t bytes = 0;
  ErrorText refusal;  ///< Ends the reading of every document.
};

/// Builds a document's tree, in which each import that can be read has become a `types` element with the imported
/// schema (WSDL 1.1, 2.1.1). Imports that form a cycle, or that are too many or too large, are an error.
class WSDLTreeBuilder final : public XMLTreeBuilder {
 public:
  WSDLTreeBuilder(WSDLDocument source, WSDLImports& imports) : _source(std::move(source)), _imports(imports) {}

  ErrorText build();

  void startElement(std::string_view name, std::span<const XMLAttribute> attributes) override;

 private:
  std::optional<URL> resolve(std::string_view location) const;

  /// Null when the document cannot be read.
  XMLTree readImport(std::string_view location);
  [[noreturn]] void refuse(const std::string& reason);

  const WSDLDocument _source;
  WSDLImports& _imports;
};

}  // namespace orvane
