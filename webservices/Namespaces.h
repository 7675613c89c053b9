// Namespaces in trees whose names are as the document wrote them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/XMLNode.h>

#include "webservices/Wrappers.h"

namespace orvane {

/// The prefix under which a table keeps its default namespace.
inline constexpr char kDefaultNamespaceKey[] = "__defaultNamespace";

/// The namespaces in force at one element, by prefix. A copy takes constant time, a lookup time in proportion to the
/// logarithm of their number, and a declaration of k prefixes k times that, however deep the elements that declared
/// them.
class NamespaceTable {
 public:
  struct Node;
  using NodePointer = std::shared_ptr<const Node>;

  /// The view is valid for as long as this table or a copy of it lives, and the table has not declared that prefix
  /// again.
  std::optional<std::string_view> find(std::string_view prefix) const;

  /// Adds the prefixes whose namespaces are texts; they hide earlier ones. Copies made before do not see them.
  void declare(Dictionary namespacesByPrefix);

  /// All of them, the innermost declaration's first, each declaration's in the order in which it named them.
  Dictionary dictionary() const;

 private:
  NodePointer _root;
  int _scopes = 0;
};

/// How many steps the lookups of the calling thread have taken since it started: the work that its documents' names
/// have cost, for tests to compare.
std::uint64_t namespaceLookupSteps();

/// Views into the name and the table from which it was made.
struct QualifiedName {
  std::optional<std::string_view> namespaceName;
  std::string_view localName;
};

/// Adds the "xmlns" attributes of `element` to `table`.
void QV_xmlQV_GetElementNamespaces(const XMLNode& element, NamespaceTable& table);

/// A name without a prefix is in the default namespace; one with an undeclared prefix is in none.
QualifiedName QV_xmlNamespaceQualify(const NamespaceTable& table, std::string_view name);

/// Turns "prefix:name" into "namespace|name". A name that is in no namespace stays.
void QV_fullyQualify(QV_AutoString& name, const NamespaceTable& table);

/// Splits "namespace|name". Without a bar the namespace is the empty text.
QualifiedName QV_xmlBurstFullyQualifiedName(std::string_view name);

/// What went wrong; none for success.
using ErrorText = std::optional<std::string>;

/// Reads the elements of one name. Case counts neither in the name nor in the namespace.
struct ElementReader {
  std::optional<std::string_view> namespaceName;  ///< None matches any.
  std::string_view localName;

  /// The table includes the element's own declarations.
  std::function<ErrorText(const XMLNode& element, const NamespaceTable& table)> read;
};

/// Gives each child element of `tree` to the first reader that matches it, or else appends it to `unmatched` as an
/// `XMLTree`. Stops at the first error.
ErrorText QV_xmlInterrogateElements(const XMLNode& tree, const NamespaceTable& table,
                                    std::initializer_list<ElementReader> readers, QV_AutoArray* unmatched = nullptr);

}  // namespace orvane
