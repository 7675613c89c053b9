#include "platform/XMLParser.h"

#include <expat.h>

#include <exception>
#include <memory>
#include <vector>

#include "platform/Text.h"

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

}  // namespace

class XMLPieceParser::Parser {
 public:
  Parser(XMLHandler& handler, const XMLOptions& options) : _handler(handler) {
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
  }

  /// The allowance for start tags grows with each piece, so that a document parses alike in pieces and whole, save
  /// where its start tags swell it early on.
  std::optional<XMLError> parse(std::string_view document, bool isFinal) {
    if (_error) return _error;
    _tagAllowance += kGreatestTagExpansion * document.size();
    do {
      const std::string_view piece = document.substr(0, kLargestPiece);
      document.remove_prefix(piece.size());
      if (XML_Parse(_expat.get(), piece.data(), static_cast<int>(piece.size()), isFinal && document.empty()) !=
          XML_STATUS_OK) {
        _error = failure();
        return _error;
      }
    } while (!document.empty());
    return std::nullopt;
  }

 private:
  using Text = const char*;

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
  std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> _expat{nullptr, XML_ParserFree};
  std::vector<XMLAttribute> _attributes;
  std::exception_ptr _exception;
  std::optional<XMLError> _error;
  std::uint64_t _tagAllowance = kFreeTagBytes;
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

}  // namespace orvane
