/*
 * Turns requested privileges into ordered access entries. Names are first gathered into sets and
 * then a fixed order array is walked, so the result does not depend on the order the caller used.
 * A privilege whose covering privilege is in the same set gets no entry of its own. One function
 * takes explicit grants and denials; the other takes grants and derives the denials.
 */
#include "src/ServiceRequests/AccessEntries.h"

#include <algorithm>

namespace orvane {
namespace {

/// The privileges that each kind of request writes, in the order of their entries.
constexpr std::string_view kReplacingOrder[] = {kQVDiscover,       kQVRead,           kQVWrite,
                                                kQVReadComments,   kQVCreateComments, kQVModifyComments,
                                                kQVDeleteComments, kQVWriteComments};
constexpr std::string_view kMergingOrder[] = {kQVRead,           kQVReadChildren,   kQVWrite,
                                              kQVModify,         kQVReadComments,   kQVWriteComments,
                                              kQVCreateComments, kQVModifyComments, kQVDeleteComments};

const Privilege* privilegeNamed(std::string_view name) {
  // A name missing from `kPrivileges` would give the end of the table, and callers dereference the
  // result, so each name in the order arrays and in the denials has to be in it.
  return std::ranges::find(kPrivileges, name, &Privilege::name);
}

Set namesIn(const Value& privileges) {
  if (privileges.isNone()) return {};
  if (const Set* names = privileges.ifSet()) return *names;
  Set names;
  for (const Value& name : privileges.asArray()) names.insert(name.asString());
  return names;
}

/// Whether `names` holds the privilege, and not the one that covers it.
bool needsEntry(const Set& names, const Privilege& privilege) {
  return names.contains(privilege.name) && (privilege.coveredBy.empty() || !names.contains(privilege.coveredBy));
}

}  // namespace

AccessEntries _acesForAccessDict(const Value& access) {
  const Set granted = namesIn(access.asDictionary()[kQVGrant]);
  const Set denied = namesIn(access.asDictionary()[kQVDeny]);

  AccessEntries entries;
  for (const std::string_view name : kReplacingOrder) {
    const Privilege* privilege = privilegeNamed(name);
    const bool grants = needsEntry(granted, *privilege);
    // A privilege that is both granted and denied yields one entry, the grant, because `grants` is
    // what the entry records.
    if (grants || needsEntry(denied, *privilege)) entries.push_back({privilege, grants});
  }
  return entries;
}

AccessEntries _acesForAccess(const Value& privileges) {
  const Set granted = namesIn(privileges);

  AccessEntries entries;
  for (const std::string_view name : kMergingOrder) {
    const Privilege* privilege = privilegeNamed(name);
    if (needsEntry(granted, *privilege)) entries.push_back({privilege, true});
  }

  // Whoever may add comments is denied nothing.
  if (granted.contains(kQVWriteComments) || granted.contains(kQVCreateComments)) return entries;

  const auto denyUnlessGranted = [&](std::string_view name, std::initializer_list<std::string_view> alternatives) {
    const auto isGranted = [&](std::string_view other) { return granted.contains(other); };
    if (!isGranted(name) && std::ranges::none_of(alternatives, isGranted)) {
      entries.push_back({privilegeNamed(name), false});
    }
  };
  // A list of just `kQVRead` ends as a grant of `kQVRead` and a denial of `kQVWrite`; being able
  // to read also spares `kQVReadComments`. An empty list gives all three denials.
  denyUnlessGranted(kQVRead, {kQVReadChildren});
  denyUnlessGranted(kQVWrite, {kQVModify});
  denyUnlessGranted(kQVReadComments, {kQVRead, kQVWrite});
  return entries;
}

}  // namespace orvane
