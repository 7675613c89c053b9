#include "src/ServiceRequests/AccessList.h"

#include <algorithm>

#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/Text.h"
#include "src/ServiceRequests/AccessMapper.h"
#include "src/Support/PrincipalIDs.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

/// The service takes an identifier unescaped. Only one that would read as holding escapes needs them.
std::string hrefOf(std::string_view principal) {
  return OrvaneKitstringByURLUnquoting(principal) == principal ? std::string(principal)
                                                               : replaceAll(principal, "%", "%25");
}

Node aceFor(std::string_view principal, const AccessEntry& entry) {
  Node ace(OrvaneKitDAVACEInfo);
  Node& who = ace.addChild(Node(OrvaneKitDAVPrincipalInfo));
  if (principal == kQVAllPrincipals) {
    who.addChild(Node(OrvaneKitDAVXMLAllNodeName));
  } else {
    who.addChild(Node(OrvaneKitDAVXMLHREFNodeName)).addChild(hrefOf(principal));
  }

  const Privilege& privilege = *entry.privilege;
  const std::string_view inheritance = entry.grants ? privilege.grantInheritance : privilege.denyInheritance;
  if (!inheritance.empty()) ace.addChild(Node(DAVXMLInheritanceTypeNode)).addChild(inheritance);

  ace.addChild(Node(entry.grants ? OrvaneKitDAVACEGrantsInfo : OrvaneKitDAVXMLGetDenyNode))
      .addChild(Node(OrvaneKitDAVPrivilegeInfo))
      .addChild(Node(std::string(privilege.element)));
  return ace;
}

}  // namespace

void AccessList::keepOwnEntriesOf(const Node& acl) {
  for (const Node& ace : acl.children()) {
    const auto holds = [&](const char* name) { return ace.simpleTraverseWithPath(name) != nullptr; };
    if (ace.name() != OrvaneKitDAVACEInfo) continue;
    if (holds(OrvaneKitDAVXMLInheritedNodeName) || holds(OrvaneKitDAVXMLProtectedNodeName)) continue;
    const std::string principal = OrvaneKitstringByURLUnquoting(trim(principalOfEntry(ace).value()));
    _elements.push_back({principal, rankOf(principal, holds(OrvaneKitDAVACEGrantsInfo)), ace});
  }
}

void AccessList::setEntries(std::string_view principal, const AccessEntries& entries) {
  std::erase_if(_elements, [&](const Element& element) { return element.principal == principal; });
  for (const AccessEntry& entry : entries) {
    const Rank rank = rankOf(principal, entry.grants);
    _elements.insert(placeFor(rank), {std::string(principal), rank, aceFor(principal, entry)});
  }
}

std::string AccessList::_newACLBody() const {
  Node acl(OrvaneKitDAVACLInfo);
  for (const Element& element : _elements) acl.addChild(element.ace);
  return concat("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", acl.OrvaneKitxmlStringWithBag());
}

AccessList::Rank AccessList::rankOf(std::string_view principal, bool grants) {
  if (principal == kQVAllPrincipals) return Rank::everyone;
  if (!principal.starts_with(GROUP_PRINCIPAL_PREFIX)) return Rank::individual;
  return grants ? Rank::groupGrant : Rank::groupDenial;
}

auto AccessList::placeFor(Rank rank) const -> std::vector<Element>::const_iterator {
  auto first = _elements.begin();
  // Kept entries may be in any order, and a grant to a group must not overtake a denial to one of its members.
  if (rank == Rank::groupGrant) {
    first = std::ranges::find(_elements.rbegin(), _elements.rend(), Rank::individual, &Element::rank).base();
  }
  return std::find_if(first, _elements.end(), [&](const Element& element) { return element.rank > rank; });
}

}  // namespace orvane
