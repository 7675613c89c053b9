/*
 * Translates parsed access XML into the value types that applications read. `accessListIn` takes
 * each entry's principal from `principalOfEntry`, has `entryIn` collect its grant, denial and
 * origin, and files the result under that principal. `grantedPrivilegesIn` works apart from these:
 * it gathers the held privileges first and drops the covered ones afterwards.
 */
#include "src/ServiceRequests/AccessMapper.h"

#include "platform/Text.h"
#include "src/ServiceRequests/PrivilegeTable.h"
#include "src/Support/ArraysByKey.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

const Node* descendant(const Node& node, std::initializer_list<std::string_view> names) {
  return node.simpleTraverseWithPathArray({names.begin(), names.size()});
}

bool holdsPrivilege(const Node& parent, std::string_view element) {
  return descendant(parent, {OrvaneKitDAVPrivilegeInfo, element}) != nullptr;
}

/// What a "DAV:grant" or a "DAV:deny" holds, where "DAV:all" stands for `all`. None without such an element.
Value privilegesIn(const Node* action, Array all) {
  // None means that the entry has no such element; an element without a known privilege gives an
  // empty array instead.
  if (!action) return {};
  if (holdsPrivilege(*action, OrvaneKitDAVXMLAllNodeName)) return all;
  Array names;
  for (const Privilege& privilege : kPrivileges) {
    const bool hasOwnElement = !privilege.denyInheritance.empty();
    if (hasOwnElement && holdsPrivilege(*action, privilege.element)) names.emplace_back(privilege.name);
  }
  return names;
}

Dictionary entryIn(const Node& ace, const std::string& principal) {
  Dictionary entry;
  // An entry with an empty href is still filed under the empty key, only without this field.
  if (!principal.empty()) entry.set(kQVACEPrincipal, principal);
  entry.set(kQVACEGrantInfo, privilegesIn(descendant(ace, {OrvaneKitDAVACEGrantsInfo}),
                                          {kQVRead, kQVWrite, kQVReadComments, kQVWriteComments}));
  entry.set(kQVACEDenyInfo, privilegesIn(descendant(ace, {OrvaneKitDAVXMLGetDenyNode}), {kQVRead, kQVWrite}));

  const Node* ancestor = descendant(ace, {OrvaneKitDAVXMLInheritedNodeName, OrvaneKitDAVXMLHREFNodeName});
  if (ancestor && !ancestor->textContent().empty()) entry.set(kQVACEInheritedInfo, ancestor->textContent());
  if (descendant(ace, {OrvaneKitDAVXMLProtectedNodeName})) entry.set(kQVACEProtectedInfo, kQVACEProtectedInfo);
  return entry;
}

}  // namespace

std::optional<std::string> principalOfEntry(const Node& ace) {
  if (descendant(ace, {OrvaneKitDAVPrincipalInfo, OrvaneKitDAVXMLAllNodeName})) return kQVAllPrincipals;
  const Node* href = descendant(ace, {OrvaneKitDAVPrincipalInfo, OrvaneKitDAVXMLHREFNodeName});
  return href ? std::optional(href->textContent()) : std::nullopt;
}

std::optional<Dictionary> accessListIn(const Node& acl) {
  ArraysByKey entries;
  for (const Node& ace : acl.children()) {
    if (ace.name() != OrvaneKitDAVACEInfo) continue;
    const std::optional<std::string> principal = principalOfEntry(ace);
    // One entry without a principal gives up the whole list, so that a caller never mistakes a
    // partial list for a complete one.
    if (!principal) return std::nullopt;
    entries[*principal].emplace_back(entryIn(ace, *principal));
  }
  return entries.dictionary();
}

Array grantedPrivilegesIn(const Node& set) {
  std::vector<const Privilege*> held;
  Set heldNames;
  // Stays true unless the access mode reads "resource"; a mode with any unknown text changes
  // nothing.
  bool isCollection = true;
  for (const Node& child : set.children()) {
    if (child.name() == DAVXMLAccessModeNode) {
      const std::string mode(trim(child.textContent()));
      if (mode == "collection" || mode == "resource") isCollection = mode == "collection";
    } else if (child.name() == OrvaneKitDAVPrivilegeInfo) {
      for (const Privilege& privilege : kPrivileges) {
        if (!descendant(child, {privilege.grantedElement})) continue;
        held.push_back(&privilege);
        heldNames.emplace(privilege.name);
      }
    }
  }

  Array names;
  // Covering has to wait for this second pass, because the mode and the covering privilege may
  // come after the privilege they affect. With `kQVReadChildren` and its cover both held, a
  // collection drops `kQVReadChildren` and a resource keeps it.
  for (const Privilege* privilege : held) {
    const bool standsAlone = !isCollection && privilege->name == kQVReadChildren;
    if (standsAlone || !heldNames.contains(privilege->coveredBy)) names.emplace_back(privilege->name);
  }
  return {Dictionary{{kQVACEGrantInfo, std::move(names)}}};
}

}  // namespace orvane
