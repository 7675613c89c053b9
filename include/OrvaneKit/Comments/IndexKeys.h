// The attributes with which a resource is added to the search index.
#pragma once

#include <OrvaneKit/ServiceRequests/SearchKeys.h>

namespace orvane {

/// Booleans that choose what is indexed: by default the properties and the content, but not the comments.
inline constexpr char kQVIndexMeta[] = "indexMeta";
inline constexpr char kQVIndexContent[] = "indexContent";
inline constexpr char kQVIndexComments[] = "indexComments";

/// What the array under `kQVSearchScopes` may hold: searches of the owner's disk, the default, and of all disks.
inline constexpr char kQVLocalScope[] = "localScope";
inline constexpr char kQVGlobalScope[] = "globalScope";

/// Every other attribute is a property that the index stores, and its key must be an XML name. The service knows these,
/// `kQVChannelIdentifier`, `kQVChannelTitle` and `kQVTitle`, which by default is the resource's name.
inline constexpr char kQVSearchTags[] = "tagwords";  ///< An array of words.
inline constexpr char kQVDescription[] = "description";
inline constexpr char kQVSubject[] = "subject";
inline constexpr char kQVPubDate[] = "pubDate";
inline constexpr char kQVPubDisplayDate[] = "pubDisplayDate";

/// The rest of the index's vocabulary, for applications. The library has no use for it.
inline constexpr char kQVIndexTags[] = "tagwords";
inline constexpr char kQVIndexDescription[] = "description";
inline constexpr char kQVIndexTitle[] = "title";
inline constexpr char kQVIndexTopic[] = "topic";
inline constexpr char kQVIndexScopeAttribute[] = "scope";
inline constexpr char kQVIndexCommentsType[] = "comments";
inline constexpr char kQVIndexContentType[] = "content";
inline constexpr char kQVIndexMetaType[] = "meta";
inline constexpr char kQVIndexElement[] = "index";
inline constexpr char kQVIndexTypesAttribute[] = "index";
inline constexpr char kQVIndexAddElement[] = "add";
inline constexpr char kQVIndexConditionalAddElement[] = "childadd";
inline constexpr char kQVIndexRemoveElement[] = "remove";
inline constexpr char kQVIndexDetachElement[] = "detach";

}  // namespace orvane
