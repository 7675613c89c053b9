// The names that requests to the search index are written from.
#pragma once

#include <OrvaneKit/platform/ServiceHosts.h>

namespace orvane {

/// The namespace of index properties, and that of those which a resource's members inherit.
inline constexpr auto& kQVSearchNamespace = QVSearchNamespaceURI;
inline constexpr auto& kQVSearchInheritNamespace = QVSearchInheritNamespaceURI;

/// The keys of one resource's index entry. Each holds a dictionary.
inline constexpr char kQVIndexOptions[] = "indexOptions";
inline constexpr char kQVIndexProps[] = "indexProps";

/// The options: in which searches the resource is found, and what of it is indexed.
inline constexpr char kQVSearchScopes[] = "searchScopes";
inline constexpr char kQVIndexParts[] = "indexParts";

/// The index properties that are inherited.
inline constexpr char kQVTitle[] = "title";
inline constexpr char kQVChannelIdentifier[] = "channelId";
inline constexpr char kQVChannelTitle[] = "channelTitle";

}  // namespace orvane
