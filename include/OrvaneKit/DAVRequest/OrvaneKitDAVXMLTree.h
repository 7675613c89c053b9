#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNode.h>

namespace orvane {

/// A parsed XML document. It owns its nodes. Any thread may parse.
class ORVANE_EXPORT OrvaneKitDAVXMLTree {
 public:
  using ChildHandler = std::function<void(OrvaneKitDAVXMLNode&&)>;

  /// With `takeChild`, the root stays empty: each of its child elements is handed over as soon as it is complete, so
  /// that a long list never lies in memory as a whole. The document may still turn out to be malformed afterwards.
  explicit OrvaneKitDAVXMLTree(std::string_view xmlData, const ChildHandler& takeChild = {});

  /// The document element. Null when the document is empty, malformed or nested hundreds of levels deep.
  const OrvaneKitDAVXMLNode* root() const& { return _root ? &*_root : nullptr; }
  const OrvaneKitDAVXMLNode* root() && = delete;

  /// Parses a document that comes in pieces, and hands over each child element of the root as a tree made with
  /// `takeChild` does. The library's readers use it to read a reply while it arrives.
  class Stream;

 private:
  class Builder;

  std::optional<OrvaneKitDAVXMLNode> _root;
};

}  // namespace orvane
