// From the access that an application asks for to the entries that express it.
//
// These throw `InvalidArgumentException` for a value of the wrong kind: read as "no privileges", it would take access
// away that nobody meant to touch.
#pragma once

#include <vector>

#include <OrvaneKit/platform/Value.h>

#include "src/ServiceRequests/PrivilegeTable.h"

namespace orvane {

/// The grant or the denial of one privilege.
struct AccessEntry {
  const Privilege* privilege;
  bool grants;
};

using AccessEntries = std::vector<AccessEntry>;

/// For one principal's dictionary of `kQVGrant` and `kQVDeny`.
AccessEntries _acesForAccessDict(const Value& access);

/// For a list of privileges: their grants, and then the denials of what the principal has no need of.
AccessEntries _acesForAccess(const Value& privileges);

}  // namespace orvane
