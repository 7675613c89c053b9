// Keys of truth entries, which tell what the server knows of a resource, and of change records, which tell of a change
// that has not been acknowledged. In both, `kQVProperties` holds texts by namespace URI and then by local name.
#pragma once

#include <OrvaneKit/Support/SharedKeys.h>

namespace orvane {

inline constexpr char kQVLocation[] = "Location";                    ///< The path, without the owner's segment.
inline constexpr char kQVGuid[] = "Guid";                            ///< Stays with the resource wherever it moves.
inline constexpr char kQVContentVersion[] = "ContentVersion";        ///< An integer. A collection's record has none.
inline constexpr char kQVPropertiesVersion[] = "PropertiesVersion";  ///< An integer.
inline constexpr char kQVClientId[] = "ClientId";                    ///< The client that made the last change.

/// Only in change records.
inline constexpr char kQVChangeReceipt[] = "ChangeReceipt";      ///< The text that acknowledges the change.
inline constexpr char kQVParentGuid[] = "ParentGuid";            ///< Absent when the parent's GUID is not known.
inline constexpr char kQVResourceRemoved[] = "ResourceRemoved";  ///< True, or absent.

/// What the storage session puts in the place of `kQVClientId`: whether that client is the session's own. A boolean.
inline constexpr char kQVIsCallerLastModifier[] = "IsCallerLastModifier";

/// The qualifiers of a query for versions are optional. With `kQVGuid` and both versions, the server answers only when
/// the resource has changed since. The depth tells how far below it the answer reaches, by default all the way.
inline constexpr char kQVDepth[] = "depth";
inline constexpr char kQVDepthZero[] = "0";
inline constexpr char kQVDepthOne[] = "1";
inline constexpr char kQVDepthInfinity[] = "infinity";

}  // namespace orvane
