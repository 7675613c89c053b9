#include "src/ServiceRequests/AccessList.h"

#include <algorithm>

#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/Text.h"
#include "src/DAVRequest/XMLText.h"
#include "src/ServiceRequests/AccessMapper.h"
#include "src/Support/PrincipalIDs.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

/// An identifier may come escaped as the service reports it. In any other, a "%" stands for itself.
std::string unescapedIdentifier(std::string_view identifier) {
  std::string unescaped = OrvaneKitstringByURLUnquoting(identifier);
  if (OrvaneKitstringByURLQuotingWithCharactersToEscape(unescaped, "@") != identifier) return std::string(identifier);
  return unescaped;
}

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

/// A copy of a parsed node that loses nothing when it is written. The writer leaves out whatever has no namespace; such
/// an attribute gets through as text behind its element's name, but such an element cannot.
Node writableCopyOf(const Node& node) {
  if (node.isText()) return node;
  if (node.namespaceURI().empty()) {
    throw InvalidArgumentException(concat("The element '", node.name(), "' of an access entry has no namespace"));
  }

  std::string name(node.name());
  Node::Attributes qualified;
  for (const auto& [attribute, value] : node.attributes()) {
    if (attribute.find(kNamespaceSeparator) == attribute.npos) {
      append(name, ' ', attribute, "=\"", xmlAttributeText(value), '"');
    } else {
      qualified.emplace_back(attribute, value);
    }
  }

  Node copy(std::move(name), std::move(qualified));
  copy.setNamespace(std::string(node.namespaceURI()));
  for (const Node& child : node.children()) copy.addChild(writableCopyOf(child));
  return copy;
}

}  // namespace

void AccessList::keepOwnEntriesOf(const Node& acl) {
  for (const Node& ace : acl.children()) {
    const auto holds = [&](const char* name) { return ace.simpleTraverseWithPath(name) != nullptr; };
    if (ace.name() != OrvaneKitDAVACEInfo) continue;
    if (holds(OrvaneKitDAVXMLInheritedNodeName) || holds(OrvaneKitDAVXMLProtectedNodeName)) continue;
    const std::string principal = OrvaneKitstringByURLUnquoting(trim(principalOfEntry(ace).value()));
    _elements.push_back({principal, rankOf(principal, holds(OrvaneKitDAVACEGrantsInfo)), ace, true});
  }
}

void AccessList::setEntries(std::string_view identifier, const AccessEntries& entries) {
  const std::string principal = unescapedIdentifier(identifier);
  std::erase_if(_elements, [&](const Element& element) { return element.principal == principal; });
  for (const AccessEntry& entry : entries) {
    Element element{principal, rankOf(principal, entry.grants), aceFor(principal, entry)};
    const auto place = placeFor(element);
    _elements.insert(place, std::move(element));
  }
}

std::string AccessList::_newACLBodyForDictionary() const {
  Node acl(OrvaneKitDAVACLInfo);
  for (const Element& element : _elements)
    acl.addChild(element.wasReported ? writableCopyOf(element.ace) : element.ace);
  return concat("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", acl.OrvaneKitxmlStringWithBag());
}

AccessList::Rank AccessList::rankOf(std::string_view principal, bool grants) {
  if (principal == kQVAllPrincipals) return Rank::everyone;
  if (!principal.starts_with(GROUP_PRINCIPAL_PREFIX)) return Rank::individual;
  return grants ? Rank::groupGrant : Rank::groupDenial;
}

auto AccessList::placeFor(const Element& added) const -> std::vector<Element>::const_iterator {
  auto first = _elements.begin();
  // Kept entries may be in any order, and a grant to a group must not overtake a denial to one of its members.
  if (added.rank == Rank::groupGrant) {
    first = std::ranges::find(_elements.rbegin(), _elements.rend(), Rank::individual, &Element::rank).base();
  }
  return std::find_if(first, _elements.end(), [&](const Element& element) { return principalSort(added, element); });
}

}  // namespace orvane
