#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/ServiceRequests/Privileges.h>
#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane {

/// Grants, denies and tells who may do what with a resource. An entity is a path on the online disk.
///
///     disk->setAccess(Array{kQVRead, kQVWriteComments}, "/Documents/Trip", {bob->principalID()});
///     disk->setAccess(Null(), "/Documents/Trip", {carol->principalID()});
///
/// A principal is a `QVPrincipal`'s identifier or `kQVAllPrincipals`; the calls that write also take an identifier
/// whose "@" is escaped, as the service reports it. Privileges are given as an `Array` or a `Set` of their names, and a
/// name that a call has no use for is passed over. An argument of another kind fails the transaction, and nothing is
/// sent.
class ORVANE_EXPORT QVSecurity {
 public:
  virtual ~QVSecurity() = default;

  /// Replaces all of the entity's own entries. `access` maps principals to dictionaries with privileges under
  /// `kQVGrant` and `kQVDeny`; what is under both is granted. None, `Null` or an empty dictionary leaves the entity
  /// with what it inherits. This call has no use for `kQVReadChildren` and `kQVModify`.
  virtual QVTransactionRef setAccess(const Value& access, std::string_view entity) = 0;

  /// The result is the entity's own entries, in the form that the call above takes. It reports `kQVReadChildren` as
  /// `kQVRead` and `kQVModify` as `kQVWrite`, so change single principals with the other `setAccess`.
  virtual QVTransactionRef accessToEntity(std::string_view entity) = 0;

  /// The result maps `principal` to an array of its privileges, the inherited ones among them.
  virtual QVTransactionRef accessToEntity(std::string_view entity, std::string_view principal) = 0;

  /// The same for every principal that the entity's list names, whichever `principals` are given.
  virtual QVTransactionRef accessToEntity(std::string_view entity, const std::vector<std::string>& principals) = 0;

  /// Gives `principals` these privileges in place of their own entries, and keeps everyone else's as they are. Reading,
  /// writing and reading comments are denied unless the privileges call for them, so none or an empty list shuts the
  /// principals out; `Null` only removes their entries. This call has no use for `kQVDiscover`.
  ///
  /// It reads the entity's list and then writes it, and fails without writing when the list cannot be read. A change
  /// that another client makes between the two is overwritten.
  virtual QVTransactionRef setAccess(const Value& privileges, std::string_view entity,
                                     const std::vector<std::string>& principals) = 0;

  /// Removes the own entries of everything below the entity.
  virtual QVTransactionRef resetAccessToChildrenOfEntity(std::string_view entity) = 0;
};

}  // namespace orvane
