// The privileges that a principal can have on a resource, and the entries that grant and deny them.
#pragma once

namespace orvane {

inline constexpr char kQVRead[] = "Read Privilege";  ///< Covers the next two.
inline constexpr char kQVReadChildren[] = "Read Children Privilege";
inline constexpr char kQVDiscover[] = "Discover Privilege";
inline constexpr char kQVWrite[] = "Write Privilege";  ///< Covers the next one.
inline constexpr char kQVModify[] = "Modify Privilege";
inline constexpr char kQVReadComments[] = "Read Comments Privilege";
inline constexpr char kQVWriteComments[] = "Write Comments Privilege";  ///< Covers the next three.
inline constexpr char kQVCreateComments[] = "Create Comments Privilege";
inline constexpr char kQVModifyComments[] = "Modify Comments Privilege";
inline constexpr char kQVDeleteComments[] = "Delete Comments Privilege";

/// Never reported, and passed over when access is written.
inline constexpr char kQVAllPrivilege[] = "All Privilege";

/// The principal that stands for everyone.
inline constexpr char kQVAllPrincipals[] = "all";

/// The keys of one principal's access. Each holds a set of privileges.
inline constexpr char kQVGrant[] = "Grant";
inline constexpr char kQVDeny[] = "Deny";

/// The keys of an access entry (RFC 3744, 5.5). Any of them may be missing.
inline constexpr char kQVACEPrincipal[] = "Principal";      ///< As the server writes it, or `kQVAllPrincipals`.
inline constexpr char kQVACEGrantInfo[] = "Grant";          ///< An array of privileges.
inline constexpr char kQVACEDenyInfo[] = "Deny";            ///< An array of privileges.
inline constexpr char kQVACEInheritedInfo[] = "Inherited";  ///< The href of the ancestor that owns the entry.
inline constexpr char kQVACEProtectedInfo[] = "Protected";  ///< There when the entry cannot be changed.

}  // namespace orvane
