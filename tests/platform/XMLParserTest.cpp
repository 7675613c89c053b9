/*
 * Checks the XML parser through a handler that writes each event into one string, so a whole parse
 * can be compared with a single expected text. A document goes in at once through parseXML or in
 * pieces through XMLPieceParser, and both ways must tell the same story, errors included. Further
 * tests set limits on what a small document may cost: expansion, depth, repeated attributes and
 * bytes read again.
 */
#include <gmock/gmock.h>

#include <OrvaneKit/platform/Encoding.h>

#include "platform/Text.h"
#include "platform/XMLParser.h"
#include "tests/harness/Repeated.h"

namespace orvane::test {
namespace {

using testing::HasSubstr;

// Every kind of event has its own marks, so order and nesting can be read from the text. An
// element without content or attributes, such as <a/>, gives (a||a): the first bar ends the
// attributes and the second precedes the end.
struct Transcript : XMLHandler {
  void startElement(std::string_view name, std::span<const XMLAttribute> attributes) override {
    // A refusal becomes an ordinary parse error with these words, while the other exception has to
    // pass through the parser to the caller. Both are thrown before anything is written, so the
    // element leaves no trace in the text.
    if (name == "refused") throw XMLRefusal("not wanted");
    if (name == "broken") throw std::logic_error("a handler's mistake");
    append(text, '(', name);
    for (const XMLAttribute& attribute : attributes) append(text, ' ', attribute.name, '=', attribute.value);
    text += '|';
  }
  void endElement(std::string_view name) override { append(text, '|', name, ')'); }
  void characters(std::string_view piece) override { text += piece; }
  void startCDATA() override { text += '['; }
  void endCDATA() override { text += ']'; }
  void comment(std::string_view words) override { append(text, '#', words, '#'); }
  void processingInstruction(std::string_view target, std::string_view data) override {
    append(text, '?', target, ':', data, '?');
  }
  void documentType(std::string_view name) override { append(text, '!', name); }

  std::string text;
};

std::string outcomeOf(std::string_view document, const XMLOptions& options = {}) {
  Transcript transcript;
  const std::optional<XMLError> error = parseXML(document, transcript, options);
  // On an error the events reported before it are left out of the outcome.
  return error ? "error: " + error->description : transcript.text;
}

/// What `document` gives, with the place of its error, when it comes in pieces of `size` bytes.
std::string outcomeInPieces(std::string_view document, std::size_t size, const XMLOptions& options = {}) {
  Transcript transcript;
  XMLPieceParser parser(transcript, options);
  std::optional<XMLError> error;
  // size must not be 0, or start would never advance. The last piece may be shorter, as substr
  // stops at the end.
  for (std::size_t start = 0; !error && start < document.size(); start += size) {
    error = parser.parse(document.substr(start, size));
  }
  // Only the end of the input shows that an element is still open or that there was none at all.
  // After an error there is nothing left to finish.
  if (!error) error = parser.finish();
  return error ? concat("error: ", error->description, " at ", error->line, ':', error->position) : transcript.text;
}

TEST(XMLParser, ReportsEveryPartInOrder) {
  EXPECT_EQ(outcomeOf("<!DOCTYPE a [<!ENTITY e 'E'>]><?p d?><a z='1' y='&lt;'>x&amp;&e;<!--c--><![CDATA[<b>]]></a>"),
            "!a?p:d?(a z=1 y=<|x&E#c#[<b>]|a)");
}

TEST(XMLParser, ResolvesNamespacesAndOverridesTheEncodingOnlyWhenAsked) {
  constexpr char kPrefixed[] = "<d:a xmlns:d='DAV:' d:k='v'/>";
  EXPECT_EQ(outcomeOf(kPrefixed), "(d:a xmlns:d=DAV: d:k=v||d:a)");
  // A form feed cannot occur in an XML 1.0 document, so it separates namespace and local name
  // without doubt. In this mode the declaration itself is no longer reported as an attribute.
  EXPECT_EQ(outcomeOf(kPrefixed, {.namespaceSeparator = '\f'}), "(DAV:\fa DAV:\fk=v||DAV:\fa)");

  // The byte E9 before "<" is malformed UTF-8 but is é in ISO-8859-1, so the document can be read
  // only if the option outweighs its own declaration.
  constexpr char kMislabelled[] = "<?xml version='1.0' encoding='UTF-8'?><a>\xE9</a>";
  EXPECT_THAT(outcomeOf(kMislabelled), HasSubstr("error"));
  EXPECT_EQ(outcomeOf(kMislabelled, {.encoding = "ISO-8859-1"}), "(a|é|a)");
}

TEST(XMLParser, StopsAtAnErrorAndTellsWhere) {
  Transcript transcript;
  const XMLError error = parseXML("<a>\n\n  <b></c></a>", transcript).value();
  EXPECT_EQ(error.description, "mismatched tag");
  EXPECT_EQ(error.line, 3U);
  EXPECT_EQ(error.position, 7U);
  EXPECT_NE(error.status, 0);

  transcript.text.clear();
  EXPECT_EQ(parseXML("<a><refused/><b/></a>", transcript).value().description, "not wanted");
  // The parser stops at once, so the element b behind the refused one is not reported.
  EXPECT_EQ(transcript.text, "(a|");
  EXPECT_THROW(outcomeOf("<a><broken/></a>"), std::logic_error);
  EXPECT_EQ(outcomeOf({}), "error: no element found");
}

TEST(XMLParser, RefusesHostileDocuments) {
  // Each entity consists of references to the one before it. With 12 levels of 10 references the
  // last one stands for 10^12 copies of "some text", from a document of well under a kilobyte.
  // With one reference each nothing multiplies, and the sheer number of declarations has to be the
  // reason to stop.
  const auto withEntities = [](int count, int references) {
    std::string document = "<!DOCTYPE a [<!ENTITY e0 'some text'>";
    for (int i = 1; i <= count; ++i) {
      append(document, "<!ENTITY e", i, " '", repeated(concat("&e", i - 1, ';'), references), "'>");
    }
    return concat(document, "]><a>&e", count, ";</a>");
  };
  EXPECT_THAT(outcomeOf(withEntities(12, 10)), HasSubstr("error: limit on input amplification"));
  EXPECT_EQ(outcomeOf(withEntities(100'000, 1)), "error: too many entities are declared");
  EXPECT_EQ(outcomeOf(repeated("<a>", 100'000)), "error: elements are nested too deeply");
  EXPECT_THAT(outcomeOf("<!DOCTYPE a [<!ENTITY e SYSTEM '/etc/passwd'>]><a>&e;</a>"), HasSubstr("external entity"));
  EXPECT_EQ(outcomeOf("<!DOCTYPE a SYSTEM 'a.dtd'><a>&e;</a>"), "error: undefined entity &e;");

  // The document is about 18,000 bytes long, but 2,000 elements that each receive 10,000 bytes
  // come to 20 million. In the first case the bytes are a default attribute, in the second the
  // namespace put before each element name.
  const std::string longText(10'000, 'x');
  const std::string elements = repeated("<b/>", 2'000);
  const char* tooLarge = "error: namespaces or default attributes make the document too large";
  // A plain comparison keeps a failure from printing megabytes of text, which EXPECT_EQ would do.
  EXPECT_TRUE(outcomeOf(concat("<!DOCTYPE a [<!ATTLIST b c CDATA '", longText, "'>]><a>", elements, "</a>")) ==
              tooLarge);
  EXPECT_TRUE(outcomeOf(concat("<a xmlns='", longText, "'>", elements, "</a>"), {.namespaceSeparator = ' '}) ==
              tooLarge);
}

TEST(XMLParser, ReadsADocumentAlikeWhereverItIsCut) {
  // The first document has ">" inside quotes, a comment and an instruction, and "]" right before
  // the end of a CDATA section, where a cut could mislead a search for the end of a part. Others
  // offer a line break of two bytes, a character of three and UTF-16 units to cut through. The
  // faulty ones must fail with the same words at the same place.
  const std::pair<std::string, XMLOptions> documents[] = {
      {"<!DOCTYPE a [<!ENTITY e 'E'>]><?p d?><a z='1' y='&lt;>\"'>x&amp;&e;<!--c>--><![CDATA[<b>]]]]><?q >?></a  >",
       {}},
      {"<?xml version='1.0' encoding='UTF-8'?>\n<d:a xmlns:d='DAV:' d:k='v'><d:b>\r\n\xE2\x82\xAC</d:b></d:a>",
       {.namespaceSeparator = '\f'}},
      {encodeText("<?xml version='1.0'?><a k='>'><!--c>--><b>\xE2\x82\xAC</b></a>", Encoding::utf16).value(), {}},
      {"<a>\xE9</a>", {.encoding = "ISO-8859-1"}},
      {"<a>\n\n  <b></c></a>", {}},
      {"<a><refused/><b/></a>", {}},
      {"<a><!-- c -- d --></a>", {}},
      {"<a>&e;</a>", {}},
      {"<a/><b/>", {}},
      {repeated("<a>", 600), {}},
  };
  for (const auto& [document, options] : documents) {
    const std::string whole = outcomeInPieces(document, document.size(), options);
    // Sizes from 1 to 13 make the cuts fall at different offsets, and 1 cuts between every two
    // bytes.
    for (std::size_t size = 1; size <= 13; ++size) {
      EXPECT_EQ(outcomeInPieces(document, size, options), whole) << document.substr(0, 40) << " in pieces of " << size;
    }
  }
}

TEST(XMLParser, ReadsALongPartInPiecesForLittleMoreThanItsLength) {
  // Expat reads a part that a piece leaves unfinished again from its start with the next piece.
  constexpr std::size_t kLength = 64 << 10;
  // The four characters include ">" and a quote, which look like the end of a part but are not one
  // here.
  const std::string words = repeated("x> \"", kLength / 4);
  struct Case {
    std::string_view part;
    std::string document;
    // Parsing again from the start after each single byte would read some 65536 * 65536 / 2, about
    // two billion bytes, where this bound allows about 260,000.
    std::uint64_t mostReadsOfAByte = 4;
  };
  const Case cases[] = {
      {"comment", concat("<a><!--", words, "--></a>")},
      {"attribute value", concat("<a v='", words, "'/>")},
      {"text", concat("<a>", words, "</a>")},
      {"element name", concat('<', std::string(kLength, 'n'), "/>")},
      {"processing instruction", concat("<a><?p ", words, "?></a>")},
      {"CDATA section", concat("<a><![CDATA[", words, "]]></a>")},
      // Every ">" of the literal may end the declaration, as far as the parser can tell without reading it all.
      {"entity value", concat("<!DOCTYPE a [<!ENTITY e \"", repeated("x>", kLength / 2), "\">]><a/>"), 10},
  };
  for (const auto& [part, document, mostReadsOfAByte] : cases) {
    const std::string whole = outcomeOf(document);
    for (const std::size_t size : {1, 7, 64, 4096}) {
      // The counter keeps a running total, so only the difference belongs to this parse. The parse
      // that gives the expected text is done before.
      const std::uint64_t before = xmlBytesRead();
      EXPECT_TRUE(outcomeInPieces(document, size) == whole) << part << " in pieces of " << size;
      EXPECT_LE(xmlBytesRead() - before, mostReadsOfAByte * document.size()) << part << " in pieces of " << size;
    }
  }
}

TEST(XMLParser, LosesNothingOfADocumentThatGoesInPieces) {
  // The text has 18 million bytes, and as each character takes three of them, a boundary between
  // pieces may fall inside one.
  const std::string text = repeated("€", 6'000'000);
  EXPECT_TRUE(outcomeOf(concat("<a>", text, "</a>")) == concat("(a|", text, "|a)"));
}

}  // namespace
}  // namespace orvane::test
