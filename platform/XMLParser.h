// The library's one XML parser: a stream of events, from which each reader builds what it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/XMLNode.h>

namespace orvane {

/// The most elements that may be open at once. Whoever walks a parsed tree may therefore recurse.
inline constexpr int kDeepestXMLNesting = 512;

/// What a handler throws to turn a document down. `parseXML` answers it as an error at the place it has reached.
class XMLRefusal : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

/// Receives a document's parts in order. All texts are UTF-8 and are valid only during the call.
class XMLHandler {
 public:
  virtual ~XMLHandler() = default;

  /// The attributes come in document order.
  virtual void startElement(std::string_view name, std::span<const XMLAttribute> attributes) = 0;
  virtual void endElement(std::string_view name) = 0;

  /// Character data, with its references resolved. One run of text may come in several pieces.
  virtual void characters(std::string_view text) = 0;

  /// A CDATA section's text comes through `characters`, between these two.
  virtual void startCDATA() {}
  virtual void endCDATA() {}

  virtual void comment(std::string_view /*text*/) {}
  virtual void processingInstruction(std::string_view /*target*/, std::string_view /*data*/) {}
  virtual void documentType(std::string_view /*name*/) {}

  /// A reference in text to an entity that only an external document type could declare. Those are never read, so the
  /// default refuses the document instead of dropping a piece of its text.
  virtual void undeclaredEntity(std::string_view name);
};

struct XMLOptions {
  /// When set, a name in a namespace comes as the namespace, this character and the local name, and "xmlns" attributes
  /// are left out. Otherwise names and attributes come as they are written.
  std::optional<char> namespaceSeparator;

  /// When not empty, it holds over the document's own declaration: "UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE",
  /// "ISO-8859-1" or "US-ASCII".
  std::string encoding;
};

struct XMLError {
  std::string description;
  std::uint64_t line = 0;      ///< From 1.
  std::uint64_t position = 0;  ///< Within the line, from 0.
  int status = 0;              ///< The parser's code for this kind of error; never 0.
};

/// Parses a whole document of any size, and answers none when it is well formed. Nothing outside `document` is read: a
/// reference to an external entity is an error. Any exception from `handler` ends the parse and, unless it is an
/// `XMLRefusal`, leaves this function.
[[nodiscard]] std::optional<XMLError> parseXML(std::string_view document, XMLHandler& handler,
                                               const XMLOptions& options = {});

/// Parses a document that comes in pieces, as `parseXML` parses it whole, for about as much work wherever it is cut: a
/// part that many pieces leave unfinished costs little more than as much text. The handler hears of each tag, comment
/// and processing instruction as soon as the piece that ends it has come, and of text with the next of those at the
/// latest; only a document whose unfinished parts hold many a ">" that ends nothing may have to wait for more pieces.
/// Start tags may swell the document only by what has come so far.
class XMLPieceParser {
 public:
  XMLPieceParser(XMLHandler& handler, const XMLOptions& options = {});
  ~XMLPieceParser();

  /// Parses the next piece, or keeps it until more has come. Answers the error once the document is known to be
  /// malformed; from then on every call answers that error, and nothing more is parsed.
  [[nodiscard]] std::optional<XMLError> parse(std::string_view piece);

  /// The document ends with `lastPiece`: answers none when it is whole and well formed.
  [[nodiscard]] std::optional<XMLError> finish(std::string_view lastPiece = {});

 private:
  class Parser;

  std::unique_ptr<Parser> _parser;
};

/// How many bytes the parsers of the calling thread have read since it started, counting each time that a part of a
/// document which one piece left unfinished is read again from its start with the next: the work that its documents
/// have cost, for tests to compare.
std::uint64_t xmlBytesRead();

}  // namespace orvane
