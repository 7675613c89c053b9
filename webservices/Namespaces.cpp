/*
 * Resolves the prefixes of XML names against the declarations in force at each element and picks a
 * reader for the element by the result. QV_xmlInterrogateElements copies the table for each child
 * element, adds the child's own declarations to the copy, qualifies the child's name and calls the
 * first reader that fits. That copy costs one pointer and one number, because the tree behind a
 * table is immutable and a declaration builds new nodes only along the path to its prefix. Readers
 * receive the child's table and can descend with it in the same way.
 */
#include "webservices/Namespaces.h"

#include <algorithm>
#include <compare>
#include <memory>
#include <vector>

#include "webservices/TreeHelpers.h"

namespace orvane {
namespace {

// Only find adds to it, one for each node it looks at, and nothing resets it, so the cost of some
// work is the difference between two readings.
thread_local std::uint64_t lookupSteps = 0;

/// Splits at the first `separator`, unless that is missing or stands first.
std::optional<QualifiedName> splitAt(char separator, std::string_view name) {
  // Later separators stay in the second part: "a:b:c" splits into "a" and "b:c". The first part
  // lands in namespaceName even where it is still a prefix.
  const std::size_t position = name.find(separator);
  if (position == 0 || position == name.npos) return std::nullopt;
  return QualifiedName{name.substr(0, position), name.substr(position + 1)};
}

bool matches(const ElementReader& reader, const QualifiedName& name) {
  if (!equalsIgnoringCase(reader.localName, name.localName)) return false;
  // A reader that asks for a namespace refuses a name that has none; a reader without one goes by
  // the local name alone.
  return !reader.namespaceName ||
         (name.namespaceName && equalsIgnoringCase(*reader.namespaceName, *name.namespaceName));
}

}  // namespace

/// One node of a balanced search tree that is never changed once made, so that tables share what they have in common.
/// Declaring k prefixes in a table of n makes about k log n nodes; finding one looks at about log n.
struct NamespaceTable::Node {
  struct Entry {
    std::string prefix;
    std::string namespaceName;
    int scope;     ///< How many declarations the table had seen before this one.
    int position;  ///< Its place among the prefixes of its declaration.
  };

  // Shared apart from the node, so that rebuilding a path or rotating it reuses the strings
  // instead of copying them.
  std::shared_ptr<const Entry> entry;
  NodePointer before;
  NodePointer after;
  int height;
};

namespace {

using Node = NamespaceTable::Node;
using NodePointer = NamespaceTable::NodePointer;

// An empty subtree counts 0 and a leaf therefore 1, which lets the balancing code compare subtrees
// without null checks.
int heightOf(const NodePointer& node) { return node ? node->height : 0; }

NodePointer makeNode(std::shared_ptr<const Node::Entry> entry, NodePointer before, NodePointer after) {
  // Taken before the subtrees are moved into the node, since they are null afterwards.
  const int height = 1 + std::max(heightOf(before), heightOf(after));
  return std::make_shared<const Node>(Node{std::move(entry), std::move(before), std::move(after), height});
}

/// A node for `entry` over subtrees whose heights differ by two at most, rotated so that they differ by one at most.
NodePointer balanced(std::shared_ptr<const Node::Entry> entry, NodePointer before, NodePointer after) {
  if (heightOf(before) > heightOf(after) + 1) {
    // One rotation is enough when the outer grandchild is at least as high as the inner. With
    // heights 2 and 1 under `before`, and 1 for `after`, the new right side gets height 2, equal
    // to the left.
    if (heightOf(before->before) >= heightOf(before->after)) {
      return makeNode(before->entry, before->before, makeNode(std::move(entry), before->after, std::move(after)));
    }
    // The inner grandchild is the higher one, so it exists and becomes the root. With heights 1
    // and 2 under `before`, and 1 for `after`, both new sides get height 2; a single rotation
    // would leave 1 beside 3.
    const Node& middle = *before->after;
    return makeNode(middle.entry, makeNode(before->entry, before->before, middle.before),
                    makeNode(std::move(entry), middle.after, std::move(after)));
  }
  // The mirror image of the case above.
  if (heightOf(after) > heightOf(before) + 1) {
    if (heightOf(after->after) >= heightOf(after->before)) {
      return makeNode(after->entry, makeNode(std::move(entry), std::move(before), after->before), after->after);
    }
    const Node& middle = *after->before;
    return makeNode(middle.entry, makeNode(std::move(entry), std::move(before), middle.before),
                    makeNode(after->entry, middle.after, after->after));
  }
  return makeNode(std::move(entry), std::move(before), std::move(after));
}

/// The tree with `entry` in place of any other for its prefix.
NodePointer inserted(const NodePointer& tree, std::shared_ptr<const Node::Entry> entry) {
  if (!tree) return makeNode(std::move(entry), nullptr, nullptr);
  // Case counts here, as it does in find. Both must order prefixes alike, or lookups would turn
  // into the wrong subtree.
  const auto order = entry->prefix <=> tree->entry->prefix;
  // Only the nodes from the root to the prefix are made anew; the subtree on the other side is
  // shared with the old tree.
  if (order < 0) return balanced(tree->entry, inserted(tree->before, std::move(entry)), tree->after);
  if (order > 0) return balanced(tree->entry, tree->before, inserted(tree->after, std::move(entry)));
  // The subtrees stay as they were, so the height cannot change and nothing needs rotating.
  return makeNode(std::move(entry), tree->before, tree->after);
}

// Yields the entries in order of prefix, which dictionary then replaces with the order of
// declaration. The pointers are good only while the tree lives.
void collect(const Node* node, std::vector<const Node::Entry*>& all) {
  if (!node) return;
  collect(node->before.get(), all);
  all.push_back(node->entry.get());
  collect(node->after.get(), all);
}

}  // namespace

std::optional<std::string_view> NamespaceTable::find(std::string_view prefix) const {
  for (const Node* node = _root.get(); node;) {
    ++lookupSteps;
    const auto order = prefix <=> std::string_view(node->entry->prefix);
    if (order == 0) return node->entry->namespaceName;
    node = (order < 0 ? node->before : node->after).get();
  }
  return std::nullopt;
}

// The text entries of one call share a scope number and count their positions from 0. If a table
// at scope 1 declares "a" and "b", they become (1, 0) and (1, 1), and the next declaration gets
// scope 2. Values that are not texts take no position, and a call without any text leaves the
// scope number alone.
void NamespaceTable::declare(Dictionary namespacesByPrefix) {
  int position = 0;
  for (const auto& [prefix, name] : namespacesByPrefix) {
    if (const std::string* namespaceName = name.ifString()) {
      // Copies of this table keep the old root, and with it the old tree.
      _root = inserted(_root,
                       std::make_shared<const Node::Entry>(Node::Entry{prefix, *namespaceName, _scopes, position++}));
    }
  }
  if (position > 0) ++_scopes;
}

Dictionary NamespaceTable::dictionary() const {
  std::vector<const Node::Entry*> entries;
  collect(_root.get(), entries);
  // The innermost declarations first, each in the order in which it named its prefixes.
  std::ranges::sort(entries, [](const Node::Entry* a, const Node::Entry* b) {
    // No two entries of one table agree in both numbers, so the result does not depend on the sort
    // being stable.
    return a->scope != b->scope ? a->scope > b->scope : a->position < b->position;
  });
  Dictionary all;
  for (const Node::Entry* entry : entries) all.set(entry->prefix, entry->namespaceName);
  return all;
}

std::uint64_t namespaceLookupSteps() { return lookupSteps; }

void QV_xmlQV_GetElementNamespaces(const XMLNode& element, NamespaceTable& table) {
  constexpr std::string_view kPrefixed = "xmlns:";
  // Gathered first and declared in one go, so that all the attributes of an element fall into one
  // scope.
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
  // A name that starts with a colon, or has none, is looked up whole in the default namespace.
  // Otherwise the namespaceName of the split is the prefix, which find turns into the namespace.
  const auto [prefix, localName] = splitAt(':', name).value_or(QualifiedName{kDefaultNamespaceKey, name});
  return {table.find(*prefix), localName};
}

void QV_fullyQualify(QV_AutoString& name, const NamespaceTable& table) {
  if (name.isEmpty()) return;
  const auto [namespaceName, localName] = QV_xmlNamespaceQualify(table, *name.getString());
  // The parts still point into the old text, so the new one has to be complete before it replaces
  // that.
  if (namespaceName) name.setString(concat(*namespaceName, '|', localName));
}

QualifiedName QV_xmlBurstFullyQualifiedName(std::string_view name) {
  return splitAt('|', name).value_or(QualifiedName{"", name});
}

ErrorText QV_xmlInterrogateElements(const XMLNode& tree, const NamespaceTable& table,
                                    std::initializer_list<ElementReader> readers, QV_AutoArray* unmatched) {
  for (const XMLNode& child : tree.children()) {
    if (!QV_treeIsElement(&child)) continue;
    // A fresh copy for each child keeps its declarations from its siblings and from the caller.
    NamespaceTable own = table;
    QV_xmlQV_GetElementNamespaces(child, own);
    const QualifiedName name = QV_xmlNamespaceQualify(own, child.string());
    // Order matters where several readers fit: the earliest gets the element and the others never
    // see it.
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
