#include "platform/XMLParser.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Text.h"
#include "platform/XMLUnfinishedPart.h"

namespace orvane {
namespace {

/// Expat copies what it is given and counts it in an `int`, so a large document goes in pieces.
constexpr std::size_t kLargestPiece = 16 << 20;

/// Expat limits how far entities may swell a document, but recurses once for each entity that refers to another.
constexpr int kMostEntities = 256;

/// Nor does it count what a document says once and gets with every element: a namespace, or an attribute's default.
/// Start tags may come to this many bytes, and this many more for each byte of the document.
constexpr std::uint64_t kFreeTagBytes = 8 << 20;
constexpr std::uint64_t kGreatestTagExpansion = 32;

/// Pieces that may end an unfinished part go to Expat at once, unless that would make it read more than this many
/// bytes for each byte that has come; the hand-ons that the unfinished part's own length calls for come on top, so
/// that the most it reads is about ten. Only a part that holds many false ends, such as a literal of a document type
/// declaration full of ">", or one in a form that `UnfinishedPart` does not know, comes near it.
constexpr std::uint64_t kMostReadsOfAByte = 8;

thread_local std::uint64_t bytesRead = 0;

/// What Expat may be given at once when it holds `unparsed` bytes: a piece as long as those, so that they are read
/// again only as often as their length doubles, as long as its buffer can count them.
std::size_t chunkSize(std::size_t unparsed) {
  constexpr std::size_t kRoom = static_cast<std::size_t>(std::numeric_limits<int>::max()) - kLargestPiece;
  return std::max(kLargestPiece, std::min(unparsed, unparsed < kRoom ? kRoom - unparsed : 0));
}

}  // namespace

class XMLPieceParser::Parser {
 public:
  Parser(XMLHandler& handler, const XMLOptions& options) : _handler(handler), _encoding(options.encoding) {
    const char* encoding = options.encoding.empty() ? nullptr : options.encoding.c_str();
    _expat.reset(options.namespaceSeparator ? XML_ParserCreateNS(encoding, *options.namespaceSeparator)
                                            : XML_ParserCreate(encoding));
    if (!_expat) throw std::bad_alloc();

    XML_Parser expat = _expat.get();
    XML_SetUserData(expat, this);
    XML_SetElementHandler(expat, relay<&Parser::startElement>, relay<&Parser::endElement>);
    XML_SetCharacterDataHandler(expat, relay<&Parser::characters>);
    XML_SetCdataSectionHandler(expat, relay<&Parser::startCDATA>, relay<&Parser::endCDATA>);
    XML_SetCommentHandler(expat, relay<&Parser::comment>);
    XML_SetProcessingInstructionHandler(expat, relay<&Parser::processingInstruction>);
    XML_SetStartDoctypeDeclHandler(expat, relay<&Parser::documentType>);
    XML_SetEntityDeclHandler(expat, relay<&Parser::entityDeclaration>);
    XML_SetSkippedEntityHandler(expat, relay<&Parser::skippedEntity>);
    XML_SetExternalEntityRefHandler(expat, [](XML_Parser, Text, Text, Text, Text) -> int { return XML_STATUS_ERROR; });
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 6)
    // Expat's own deferral would hold back a piece that ends a part until the unfinished bytes have doubled, as
    // `parse` does only for pieces that cannot end it.
    XML_SetReparseDeferralEnabled(expat, XML_FALSE);
#endif
  }

  /// Expat reads a part of the document that it has not seen whole again from its start with each later piece. While
  /// it holds one, a piece goes to it only once the bytes since are as long as that part, or when they may end it;
  /// otherwise it waits with them. The allowance for start tags grows with each piece, so that a document parses alike
  /// in pieces and whole, save where its start tags swell it early on.
  std::optional<XMLError> parse(std::string_view piece, bool isFinal) {
    if (_error) return _error;
    if (piece.empty() && !isFinal) return std::nullopt;
    _received += piece.size();
    _tagAllowance += kGreatestTagExpansion * piece.size();
    if (_opening.size() < 2) _opening += piece.substr(0, 2 - _opening.size());
    if (!isFinal && !isWorthReading(piece)) {
      _held += piece;
      return std::nullopt;
    }
    return handOn(piece, isFinal);
  }

 private:
  using Text = const char*;

  /// Whether Expat should read what is held, and `piece` after it, now. Notes whether `piece` may end the unfinished
  /// part.
  bool isWorthReading(std::string_view piece) {
    const std::size_t waiting = _held.size() - _unparsed + piece.size();
    if (waiting >= _unparsed) return true;
    _mayEnd = _unfinished.mayEndWithin(piece) || _mayEnd;
    return _mayEnd && _read + _unparsed + waiting <= kMostReadsOfAByte * _received;
  }

  /// Gives Expat the bytes that wait, and `piece`, then keeps the bytes that it leaves unparsed.
  std::optional<XMLError> handOn(std::string_view piece, bool isFinal) {
    const bool isWaiting = _held.size() > _unparsed;
    if (isWaiting) _held += piece;
    std::string_view unseen = isWaiting ? std::string_view(_held).substr(_unparsed) : piece;
    const std::size_t available = _unparsed + unseen.size();
    do {
      const std::string_view chunk = unseen.substr(0, chunkSize(_unparsed));
      unseen.remove_prefix(chunk.size());
      _read += _unparsed + chunk.size();
      // Counted by Expat's own account, so that what the tests see does not rest on the estimate that decides.
      bytesRead += unparsedByExpat() + chunk.size();
      if (XML_Parse(_expat.get(), chunk.data(), static_cast<int>(chunk.size()), isFinal && unseen.empty()) !=
          XML_STATUS_OK) {
        _error = failure();
        return _error;
      }
      _handed += chunk.size();
      _unparsed = std::min<std::uint64_t>(unparsedByExpat(), available);
    } while (!unseen.empty());
    if (isFinal) return std::nullopt;

    if (isWaiting) {
      _held.erase(0, _held.size() - _unparsed);
    } else if (_unparsed <= piece.size()) {
      _held.assign(piece.substr(piece.size() - _unparsed));
    } else {
      _held.erase(0, _held.size() - (_unparsed - piece.size()));
      _held += piece;
    }
    _unfinished = UnfinishedPart(codeUnitsOf(_opening, _encoding));
    _unfinished.mayEndWithin(_held);
    _mayEnd = false;
    return std::nullopt;
  }

  /// After a parse that went well, Expat's position lies just past the last part that it has finished.
  std::uint64_t unparsedByExpat() const {
    const XML_Index parsed = XML_GetCurrentByteIndex(_expat.get());
    return parsed < 0 ? 0 : _handed - static_cast<std::uint64_t>(parsed);
  }

  /// The callback for `method`. It keeps exceptions out of Expat, which may deliver a few more events once stopped.
  template <auto method, typename... Arguments>
  static void relay(void* context, Arguments... arguments) {
    Parser& parser = *static_cast<Parser*>(context);
    if (parser._exception) return;
    try {
      (parser.*method)(arguments...);
    } catch (...) {
      parser._exception = std::current_exception();
      XML_StopParser(parser._expat.get(), XML_FALSE);
    }
  }

  void startElement(Text name, Text* attributes) {
    if (++_depth > kDeepestXMLNesting) throw XMLRefusal("elements are nested too deeply");
    _attributes.clear();
    for (; *attributes; attributes += 2) _attributes.push_back({attributes[0], attributes[1]});
    chargeForTag(name);
    _handler.startElement(name, _attributes);
  }

  void chargeForTag(std::string_view name) {
    std::uint64_t size = name.size();
    for (const XMLAttribute& attribute : _attributes)
      size += sizeof attribute + attribute.name.size() + attribute.value.size();
    if (size > _tagAllowance) throw XMLRefusal("namespaces or default attributes make the document too large");
    _tagAllowance -= size;
  }

  void endElement(Text name) {
    --_depth;
    _handler.endElement(name);
  }

  void characters(Text text, int length) { _handler.characters({text, static_cast<std::size_t>(length)}); }
  void startCDATA() { _handler.startCDATA(); }
  void endCDATA() { _handler.endCDATA(); }
  void comment(Text text) { _handler.comment(text); }
  void processingInstruction(Text target, Text data) { _handler.processingInstruction(target, data); }
  void documentType(Text name, Text, Text, int) { _handler.documentType(name); }

  void entityDeclaration(Text, int, Text, int, Text, Text, Text, Text) {
    if (++_entities > kMostEntities) throw XMLRefusal("too many entities are declared");
  }

  void skippedEntity(Text name, int isParameterEntity) {
    if (!isParameterEntity) _handler.undeclaredEntity(name);
  }

  XMLError failure() const {
    const XML_Error status = XML_GetErrorCode(_expat.get());
    XMLError error{XML_ErrorString(status), XML_GetCurrentLineNumber(_expat.get()),
                   XML_GetCurrentColumnNumber(_expat.get()), status};
    try {
      if (_exception) std::rethrow_exception(_exception);
    } catch (const XMLRefusal& refusal) {
      error.description = refusal.what();
    }
    return error;
  }

  XMLHandler& _handler;
  const std::string _encoding;
  std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> _expat{nullptr, XML_ParserFree};
  std::vector<XMLAttribute> _attributes;
  std::exception_ptr _exception;
  std::optional<XMLError> _error;
  std::uint64_t _tagAllowance = kFreeTagBytes;

  std::string _opening;  // The document's first two bytes.
  std::uint64_t _received = 0;
  std::uint64_t _handed = 0;  // To Expat.
  std::uint64_t _read = 0;    // By Expat, as the bytes that it holds unparsed are reckoned here.
  std::string _held;          // The bytes that Expat holds unparsed, then those that wait to be given to it.
  std::size_t _unparsed = 0;
  UnfinishedPart _unfinished;
  bool _mayEnd = false;  // Whether a byte that waits may end the unfinished part.
  int _depth = 0;
  int _entities = 0;
};

void XMLHandler::undeclaredEntity(std::string_view name) { throw XMLRefusal(concat("undefined entity &", name, ';')); }

std::optional<XMLError> parseXML(std::string_view document, XMLHandler& handler, const XMLOptions& options) {
  return XMLPieceParser(handler, options).finish(document);
}

XMLPieceParser::XMLPieceParser(XMLHandler& handler, const XMLOptions& options)
    : _parser(std::make_unique<Parser>(handler, options)) {}

XMLPieceParser::~XMLPieceParser() = default;

std::optional<XMLError> XMLPieceParser::parse(std::string_view piece) { return _parser->parse(piece, false); }

std::optional<XMLError> XMLPieceParser::finish(std::string_view lastPiece) { return _parser->parse(lastPiece, true); }

std::uint64_t xmlBytesRead() { return bytesRead; }

}  // namespace orvane
