// Reading an XML document while it arrives.
#pragma once

#include <memory>
#include <string_view>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>

#include "platform/XMLParser.h"

namespace orvane {

/// Each child element of the root goes to the handler as soon as its end tag has come, whatever follows it. Nothing of
/// the document is kept but the elements that are still open. The handler may throw, which ends the parse and leaves
/// the call that parsed.
class OrvaneKitDAVXMLTree::Stream {
 public:
  explicit Stream(ChildHandler takeChild);
  ~Stream();

  /// Parses the next piece. Answers false once the document is known to be malformed or nested too deeply; from then
  /// on nothing more is parsed, and every call answers false.
  bool parse(std::string_view piece);

  /// The document ends with `lastPiece`: answers whether it is whole and well formed. A tree would have a root then.
  bool finish(std::string_view lastPiece = {});

  /// The document element, without the children that went to the handler. Only once `finish` has answered true.
  const OrvaneKitDAVXMLNode& root() const;

 private:
  const ChildHandler _takeChild;
  std::unique_ptr<Builder> _builder;
  XMLPieceParser _parser;
};

}  // namespace orvane
