#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNode.h>

#include "src/ServiceRequests/AccessEntries.h"

namespace orvane {

/// A resource's own access list on its way to the server (RFC 3744, 8.1).
///
/// The server goes by the first entry that decides, so order is meaning. Entries that are kept stay in theirs; new ones
/// are placed so that individuals come first, then grants to groups, then denials to groups, and everyone last.
class AccessList {
 public:
  /// Takes over, as they are, the entries of a reported "DAV:acl" that are neither inherited nor protected. Each must
  /// have a `principalOfEntry`.
  void keepOwnEntriesOf(const OrvaneKitDAVXMLNode& acl);

  /// Puts `entries` in the place of those that the principal has.
  void setEntries(std::string_view identifier, const AccessEntries& entries);

  /// The document for an ACL request. Throws `InvalidArgumentException` when a kept entry cannot be written as it is.
  std::string _newACLBodyForDictionary() const;

 private:
  enum class Rank { individual, groupGrant, groupDenial, everyone };

  struct Element {
    std::string principal;  // Without percent escapes.
    Rank rank;
    OrvaneKitDAVXMLNode ace;
    bool wasReported = false;
  };

  static Rank rankOf(std::string_view principal, bool grants);
  static bool principalSort(const Element& a, const Element& b) { return a.rank < b.rank; }
  std::vector<Element>::const_iterator placeFor(const Element& added) const;

  std::vector<Element> _elements;
};

}  // namespace orvane
