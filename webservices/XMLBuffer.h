#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/Encoding.h>

#include "webservices/Wrappers.h"

namespace orvane {

/// Two spaces for each level, and never more than thirty.
std::string_view QV_getIndentString(int depth);

/// It names UTF-8 for an encoding without a name.
std::string xmlDeclaration(Encoding encoding);

/// The indented text of a document that is being written.
class QV_XMLBuffer {
 public:
  /// Writes the XML declaration. An encoding without a name becomes UTF-8.
  explicit QV_XMLBuffer(Encoding encoding);

  /// Adds one line made of texts, numbers and the descriptions of values. Nothing is escaped.
  template <typename... Pieces>
  void addTo(int depth, const Pieces&... pieces) {
    appendDescribed(_text, QV_getIndentString(depth), pieces..., "\r\n");
  }

  /// Gives the document up, for a value that cannot be written.
  void refuse() { _refused = true; }

  /// For a writer to ask before it recurses. Gives the document up and answers false when `depth` is absurd.
  bool admitsDepth(int depth);

  /// None when the document was given up, or holds a character that XML or the encoding cannot carry.
  std::optional<Data> copyData() const;

 private:
  std::string _text;
  Encoding _encoding;
  bool _refused = false;
};

}  // namespace orvane
