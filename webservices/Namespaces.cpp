#include "webservices/Namespaces.h"

#include <algorithm>

#include "webservices/TreeHelpers.h"

namespace orvane {
namespace {

/// Splits at the first `separator`, unless that is missing or stands first.
std::optional<QualifiedName> splitAt(char separator, std::string_view name) {
  const std::size_t position = name.find(separator);
  if (position == 0 || position == name.npos) return std::nullopt;
  return QualifiedName{name.substr(0, position), name.substr(position + 1)};
}

bool matches(const ElementReader& reader, const QualifiedName& name) {
  if (!equalsIgnoringCase(reader.localName, name.localName)) return false;
  return !reader.namespaceName ||
         (name.namespaceName && equalsIgnoringCase(*reader.namespaceName, *name.namespaceName));
}

}  // namespace

struct NamespaceTable::Scope {
  Dictionary namespacesByPrefix;
  std::shared_ptr<const Scope> outer;
};

std::optional<std::string_view> NamespaceTable::find(std::string_view prefix) const {
  for (const Scope* scope = _innermost.get(); scope; scope = scope->outer.get()) {
    if (const std::string* name = scope->namespacesByPrefix[prefix].ifString()) return *name;
  }
  return std::nullopt;
}

void NamespaceTable::declare(Dictionary namespacesByPrefix) {
  if (namespacesByPrefix.empty()) return;
  _innermost = std::make_shared<const Scope>(Scope{std::move(namespacesByPrefix), std::move(_innermost)});
}

Dictionary NamespaceTable::dictionary() const {
  Dictionary all;
  for (const Scope* scope = _innermost.get(); scope; scope = scope->outer.get()) {
    for (const auto& [prefix, name] : scope->namespacesByPrefix) {
      if (!all.contains(prefix)) all.set(prefix, name);
    }
  }
  return all;
}

void QV_xmlQV_GetElementNamespaces(const XMLNode& element, NamespaceTable& table) {
  constexpr std::string_view kPrefixed = "xmlns:";
  Dictionary declared;
  for (const auto& [name, value] : QV_treeGetElementInfo(&element)) {
    if (equalsIgnoringCase(name, "xmlns")) {
      declared.set(kDefaultNamespaceKey, value);
    } else if (equalsIgnoringCase(name.substr(0, kPrefixed.size()), kPrefixed)) {
      declared.set(std::string(name.substr(kPrefixed.size())), value);
    }
  }
  table.declare(std::move(declared));
}

QualifiedName QV_xmlNamespaceQualify(const NamespaceTable& table, std::string_view name) {
  const auto [prefix, localName] = splitAt(':', name).value_or(QualifiedName{kDefaultNamespaceKey, name});
  return {table.find(*prefix), localName};
}

void QV_fullyQualify(QV_AutoString& name, const NamespaceTable& table) {
  if (name.isEmpty()) return;
  const auto [namespaceName, localName] = QV_xmlNamespaceQualify(table, *name.getString());
  if (namespaceName) name.setString(concat(*namespaceName, '|', localName));
}

QualifiedName QV_xmlBurstFullyQualifiedName(std::string_view name) {
  return splitAt('|', name).value_or(QualifiedName{"", name});
}

ErrorText QV_xmlInterrogateElements(const XMLNode& tree, const NamespaceTable& table,
                                    std::initializer_list<ElementReader> readers, QV_AutoArray* unmatched) {
  for (const XMLNode& child : tree.children()) {
    if (!QV_treeIsElement(&child)) continue;
    NamespaceTable own = table;
    QV_xmlQV_GetElementNamespaces(child, own);
    const QualifiedName name = QV_xmlNamespaceQualify(own, child.string());
    const auto* reader = std::ranges::find_if(readers, [&](const ElementReader& each) { return matches(each, name); });
    if (reader != readers.end()) {
      if (ErrorText error = reader->read(child, own)) return error;
    } else if (unmatched) {
      unmatched->appendValue(child.share());
    }
  }
  return std::nullopt;
}

}  // namespace orvane
