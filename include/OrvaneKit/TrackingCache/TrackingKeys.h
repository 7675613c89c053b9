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

}  // namespace orvane
