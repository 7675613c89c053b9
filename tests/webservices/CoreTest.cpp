/*
 * Covers the helpers under the web services layer: wrappers around values, date and Base64 codecs,
 * the XML buffer and tree, namespace tables, serializer overrides and the asynchronous stream.
 * Most tests give a helper input at the edge of what it accepts and fix the exact result. The
 * stream tests run both ends of a connection on one thread, so they advance only while the run
 * loop is being run.
 */
#include <gmock/gmock.h>
#include <sys/socket.h>

#include "tests/harness/CapturedLog.h"
#include "tests/harness/Repeated.h"
#include "tests/harness/ScriptedServer.h"
#include "webservices/Codecs.h"
#include "webservices/Debug.h"
#include "webservices/IOStream.h"
#include "webservices/SerializerBase.h"
#include "webservices/TreeHelpers.h"
#include "webservices/XMLBuffer.h"

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

XMLTree parse(std::string_view text) { return QV_parseXML(text, true, Encoding::utf8, nullptr); }

TEST(Wrappers, ChangeTheirOwnCopyAndIgnoreWhatIsMissing) {
  const Value original = Dictionary{{"a", 1}};
  // The wrapper starts from the value but must not write into it, which the size of the original
  // shows at the end.
  QV_AutoDict dictionary(original);
  dictionary.addValue("b", 2);
  // Adding none changes nothing here and "a" stays 1, unlike Dictionary::set, which would remove
  // the key.
  dictionary.addValue("a", Value());
  dictionary.addNonEmpty("c", QV_AutoString());
  QV_AutoArray array(Array{1});
  array.appendValue(Value());
  // An empty string counts as a value and is kept, whereas a wrapper without a string is skipped
  // above.
  array.appendValue(QV_AutoString(""));
  dictionary.addNonEmpty("d", array);

  EXPECT_EQ(dictionary.getRef(), Value(Dictionary{{"a", 1}, {"b", 2}, {"d", Array{1, ""}}}));
  EXPECT_EQ(original.asDictionary().size(), 1U);
}

TEST(Wrappers, ReadOnlyExactNumbersAsIntegers) {
  // A number that is not exactly a 32-bit integer gives 0: 2147483648 is one too large and 7.5 has
  // a fraction. Something that is no number at all, even the string "7" or true, gives the default
  // of -1.
  const std::pair<Value, int> cases[] = {
      {-2147483648LL, INT32_MIN}, {2147483648LL, 0}, {7.0, 7}, {7.5, 0}, {1e300, 0}, {"7", -1}, {true, -1}};
  for (const auto& [value, number] : cases) EXPECT_EQ(QV_getDictNumber({{"n", value}}, "n", -1), number) << value;
}

TEST(Codecs, ReadDatesWithZonesAndFractions) {
  // An offset is subtracted to get UTC, so 10:00 at -02:30 is 12:30, and 01:00 at +02 falls on the
  // evening before, here in the previous year. Without a zone the time counts as UTC, and
  // fractions are dropped. Values out of range carry over: month 13 is January 2005, day 32 is 1
  // February, and 99 hours are four days and three hours more.
  const std::pair<const char*, const char*> cases[] = {
      {"20040102T03:04:05", "2004-01-02T03:04:05Z"},
      {" 2004-01-02T03:04:05Z\n", "2004-01-02T03:04:05Z"},
      {"20040102T030405Z", "2004-01-02T03:04:05Z"},
      {"2004-01-02T10:00:00.123Z", "2004-01-02T10:00:00Z"},
      {"2004-01-02T10:00:00.5-02:30", "2004-01-02T12:30:00Z"},
      {"2004-01-02T10:00:00+0530", "2004-01-02T04:30:00Z"},
      {"2004-01-01T01:00:00+02", "2003-12-31T23:00:00Z"},
      {"2004-01-02T10:00-02:00", "2004-01-02T12:00:00Z"},
      {"2004-01-02", "2004-01-02T00:00:00Z"},
      {"2004", "2004-01-01T00:00:00Z"},
      {"2004-13-32T99", "2005-02-05T03:00:00Z"},
  };
  for (const auto& [text, moment] : cases) EXPECT_EQ(QV_isoDecodeDate(text).isoText(), moment) << text;
}

TEST(Codecs, LayBase64OutInLinesAndReadItLeniently) {
  // These 40 characters stand for 30 bytes. A full line takes 44 characters or 33 bytes, so 32
  // bytes leave it open, 33 fill it and end it with a line break, and only byte 34 starts a new
  // line with its own tabs.
  const std::string line = "\t\t\t\t" + repeated("YWFh", 10);
  EXPECT_EQ(QV_encodeBinaryData(Data("abc"), 5), "\t\tYWJj");
  EXPECT_EQ(QV_encodeBinaryData(Data(std::string(32, 'a')), 9), line + "YWE=");
  EXPECT_EQ(QV_encodeBinaryData(Data(std::string(33, 'a')), 9), line + "YWFh\n");
  EXPECT_EQ(QV_encodeBinaryData(Data(std::string(34, 'a')), 9), line + "YWFh\n\t\t\t\tYQ==");

  // Blanks, line breaks and stray ASCII characters are skipped, even between the two padding
  // signs.
  EXPECT_EQ(QV_decodeBinaryData("YW J*j\nZA= ="), Data("abcd"));
  // A single character left over holds only six bits, too few for a byte, and is dropped.
  EXPECT_EQ(QV_decodeBinaryData("YWJjZ"), Data("abc"));
  // Nothing behind the finished padding is decoded, while a character outside ASCII makes the
  // whole text invalid.
  EXPECT_EQ(QV_decodeBinaryData("YWI=<YWJj"), Data("ab"));
  EXPECT_EQ(QV_decodeBinaryData("YWJjé"), std::nullopt);
}

TEST(XMLBuffer, IndentsUpToALimitAndFallsBackToUTF8) {
  QV_XMLBuffer buffer(Encoding::invalid);
  // Depth 20 is indented by no more than 30 blanks. The parts follow each other without
  // separators, and the line ends with CR LF, like the declaration.
  buffer.addTo(20, "<a>", 1, Value("é"));
  EXPECT_EQ(buffer.copyData()->view(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + std::string(30, ' ') + "<a>1é\r\n");
}

TEST(XMLTree, KeepsEveryKindOfNodeAndLivesAsLongAsAnyOfThem) {
  XMLTree tree = parse("<!DOCTYPE a SYSTEM 'a.dtd'><a y='2' x='&lt;'> <![CDATA[<]]>b&amp;<!--c-->&nbsp;<?p?><e/>f</a>");
  // The document type is the first child, so the element is its sibling. The shared node has to
  // keep the whole tree alive after the reset, including the parent that is dumped at the end.
  const XMLTree element = tree->firstChild()->nextSibling()->share();
  tree.reset();

  using Kind = XMLNode::Kind;
  std::vector<Kind> kinds;
  for (const XMLNode& child : element->children()) kinds.push_back(child.kind());
  // The escaped ampersand joins the text before it, while &nbsp;, which is not declared, stays a
  // node of its own instead of being an error.
  EXPECT_THAT(kinds, ElementsAre(Kind::whitespace, Kind::cdataSection, Kind::text, Kind::comment, Kind::entityReference,
                                 Kind::processingInstruction, Kind::element, Kind::text));
  EXPECT_EQ(element->attributes().front().name, "y");
  EXPECT_EQ(element->attribute("x"), "<");
  // Copying runs on over the following siblings: the comment adds nothing, the entity reference is
  // written out again, and the "f" behind the element is no longer reached.
  EXPECT_EQ(QV_copyXMLStringFromTree(element->firstChild()), " <b&&nbsp;");

  const CapturedLog log;
  QV_dumpXMLTree(*element->parent());
  EXPECT_THAT(log.text(), HasSubstr("type kZRXMLNodeTypeElement, name 'a'\n[ -- 2 ATTRIBUTES --\n{ y: 2 }\n"));
}

TEST(XMLTree, IsReadInTheDeclaredOrElseTheGivenEncoding) {
  // What the document says about itself outweighs the encoding passed in. The first case has a
  // declaration that names no encoding, which means UTF-8 even though ISO Latin 1 is passed, and
  // the text before the declaration is skipped. Only the third leaves the choice to the argument:
  // A4 is the euro sign in ISO Latin 9.
  const std::pair<std::string, Encoding> cases[] = {
      {"junk<?XML version='1.0'?><a>é€</a>", Encoding::isoLatin1},
      {"<?xml version='1.0' encoding = 'windows-1252'?><a>\xE9\x80</a>", Encoding::utf8},
      {"<a>\xE9\xA4</a>", Encoding::isoLatin9},
      {"\xEF\xBB\xBF<a>é€</a>", Encoding::utf8},
      {*encodeText("<?xml version='1.0' encoding='UTF-16'?><a>é€</a>", Encoding::utf16), Encoding::utf8},
  };
  for (const auto& [bytes, encoding] : cases) {
    const XMLTree tree = QV_parseXML(bytes, true, encoding, nullptr);
    ASSERT_TRUE(tree) << bytes;
    EXPECT_EQ(tree->firstChild()->firstChild()->string(), "é€") << bytes;
  }
}

TEST(XMLTree, TellsWhyItCannotBeRead) {
  const CapturedLog log;
  std::string error;
  // With false as the second argument even a well-formed text gives no tree.
  EXPECT_FALSE(QV_parseXML("<a/>", false, Encoding::utf8, &error));
  EXPECT_EQ(error, "No valid XML data in response");
  EXPECT_FALSE(QV_parseXML("<a></b>", true, Encoding::utf8, &error));
  EXPECT_EQ(error, "mismatched tag (line 2, pos 5, status 7)");
  EXPECT_THAT(log.text(), HasSubstr("XML Parse error occurred: mismatched tag"));
  // E9 is outside ASCII, and the text is refused instead of being read with a replacement.
  EXPECT_FALSE(QV_parseXML("<a>\xE9</a>", true, Encoding::ascii, &error));
}

TEST(Namespaces, SendEachElementToTheFirstReaderThatMatches) {
  const XMLTree tree = parse("<r xmlns='urn:d' xmlns:p='urn:p'><p:A/><a xmlns='URN:P'/><a/><q:b/><c/><stop/><a/></r>");
  NamespaceTable table;
  QV_xmlQV_GetElementNamespaces(*tree->firstChild(), table);
  std::string seen;
  const auto note = [&seen](char mark) {
    // The reader keeps its own copy of the mark but shares seen, so the string records the order
    // of the calls. Only the mark "!" reports an error, which ends the walk.
    return [&seen, mark](const XMLNode&, const NamespaceTable&) {
      seen += mark;
      return mark == '!' ? ErrorText("stopped") : std::nullopt;
    };
  };
  QV_AutoArray unmatched;
  EXPECT_EQ(QV_xmlInterrogateElements(
                *tree->firstChild(), table,
                {{"urn:p", "a", note('p')}, {{}, "a", note('*')}, {"urn:d", "b", note('b')}, {{}, "stop", note('!')}},
                &unmatched),
            "stopped");
  // Names and namespaces match without regard to case, so p:A and the element in URN:P both go to
  // the first reader. The plain a is in urn:d and falls to the reader without a namespace. The
  // prefix q is not declared, so q:b matches nothing and is counted as unmatched along with c. The
  // last a comes after the stop and is not seen.
  EXPECT_EQ(seen, "pp*!");
  EXPECT_EQ(unmatched.getCount(), 2U);
  EXPECT_EQ(table.dictionary(), (Dictionary{{"__defaultNamespace", "urn:d"}, {"p", "urn:p"}}));
}

TEST(Namespaces, ListTheInnermostDeclarationsFirstInTheOrderWritten) {
  NamespaceTable table;
  table.declare({{"z", "urn:z"}, {"b", "urn:outer"}});
  // The copy is taken between the two declarations and must not show the later ones.
  const NamespaceTable outer = table;
  table.declare({{"q", "urn:q"}, {"b", "urn:b"}, {"a", "urn:a"}});
  const auto prefixes = [](const NamespaceTable& each) {
    std::vector<std::string> all;
    for (const auto& [prefix, name] : each.dictionary()) all.push_back(concat(prefix, '=', *name.ifString()));
    return all;
  };
  // The prefix b is declared at both levels and appears once, with its inner name and at its inner
  // place.
  EXPECT_THAT(prefixes(table), ElementsAre("q=urn:q", "b=urn:b", "a=urn:a", "z=urn:z"));
  EXPECT_THAT(prefixes(outer), ElementsAre("z=urn:z", "b=urn:outer"));
}

TEST(SerializerBase, SharesItsSayWithItsParent) {
  QV_WSSerializerBase parent;
  QV_WSSerializerBase child(&parent);
  parent.setProperty("key", 1);
  child.setProperty("key", 2);
  // For a property the parent's value wins, even though the child set its own later.
  EXPECT_EQ(child.getProperty("key"), Value(1));

  parent.addSerializationOverride(ZRTypeID::number, [](const Value&) { return "parent"; });
  // For an override the child comes first and the parent is asked only when the child has none. Of
  // two overrides for the same type the one added first is used.
  EXPECT_EQ(child.seriailizeOverride(2.5), "parent");
  child.addSerializationOverride(ZRTypeID::number, [](const Value&) { return "first"; });
  child.addSerializationOverride(ZRTypeID::number, [](const Value&) { return "second"; });
  EXPECT_EQ(child.seriailizeOverride(1), "first");
  EXPECT_EQ(child.seriailizeOverride(true), std::nullopt);

  const XMLTree tree = parse("<a/>");
  NamespaceTable table;
  table.declare({{"p", "urn:p"}});
  // The asterisk accepts any namespace but not the lack of one, and the name matches without
  // regard to case. The parent's entry is the opposite, any name without a namespace. So p:item
  // goes to the child and item to the parent, while p:other fits neither.
  child.addDeserializationOverride("*", "Item", [](const XMLNode&, const XMLNode&) { return "child"; });
  parent.addDeserializationOverride(std::nullopt, "", [](const XMLNode&, const XMLNode&) { return "parent"; });
  EXPECT_EQ(child.deserilizeOverride(*tree, table, "p:item", *tree), Value("child"));
  EXPECT_EQ(child.deserilizeOverride(*tree, table, "item", *tree), Value("parent"));
  EXPECT_EQ(child.deserilizeOverride(*tree, table, "p:other", *tree), Value());
}

/// Runs the loop until the stream notifies that `done` holds.
bool notifiesThat(QV_IOStream& stream, const std::function<bool()>& done) {
  // The condition may hold already, in which case no further notification needs to come.
  bool seen = done();
  const auto notification = std::make_shared<RunLoopSource>([&] { seen = done(); });
  stream.setNewSource(notification);
  RunLoop::current().add(notification, kRunLoopDefaultMode);
  RunLoop::current().runUntil([&] { return seen; }, kPatience);
  // The source refers to local variables of this function, so it has to leave the loop before they
  // go.
  notification->removeFromRunLoops();
  return seen;
}

TEST(IOStream, MovesMoreThanASocketHoldsAndNoticesTheEnd) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  auto writer = std::make_unique<QV_IOStream>(FileHandle(ends[0]));
  QV_IOStream reader{FileHandle(ends[1])};
  EXPECT_EQ(reader.description(), "Disconnected QV_IOStream");
  writer->open();
  reader.open();

  // These 2.1 million bytes exceed what a socket usually buffers, so the write can finish only
  // while the reader takes bytes out, and the loop has to serve both ends in turn.
  const Data sent(repeated("0123456", 300'000));
  std::string received(sent.size(), ' ');
  writer->writeBufferAsync(sent);
  reader.readBufferAsync(received);
  ASSERT_TRUE(notifiesThat(reader, [&] { return !reader.isReadPending(); }));
  EXPECT_TRUE(received == sent.view());

  // The read is waiting when the writer is destroyed, and the closed connection must show up as an
  // error instead of a read that never ends.
  reader.readBufferAsync(received);
  writer.reset();
  ASSERT_TRUE(notifiesThat(reader, [&] { return reader.isErrorPending(); }));
  EXPECT_EQ(reader.description(), "QV_IOStream on io://localhost - error pending");
}

TEST(IOStream, ConnectsToAURLOrTellsWhyNot) {
  ScriptedServer server;
  QV_IOStream stream(*URL::parse(concat("io://localhost:", server.port())));
  stream.open();
  // The length of the buffer decides when the read is done: 12 bytes hold the status line up to
  // its code and leave the rest unread.
  std::string status(12, ' ');
  // Both requests are made right after opening, without waiting for the connection.
  stream.writeBufferAsync(Data("GET / HTTP/1.1\r\nHost: a\r\n\r\n"));
  stream.readBufferAsync(status);
  ASSERT_TRUE(notifiesThat(stream, [&] { return !stream.isReadPending(); }));
  EXPECT_EQ(status, "HTTP/1.1 404");

  // The port is reserved but nobody listens on it, so connecting is refused. That is reported
  // through the pending error and not by open.
  const ReservedPort closed;
  QV_IOStream refused(*URL::parse(concat("io://127.0.0.1:", closed.number())));
  refused.open();
  ASSERT_TRUE(notifiesThat(refused, [&] { return refused.isErrorPending(); }));
  EXPECT_EQ(refused.lastError(), (HTTPStreamError{HTTPStreamError::Domain::posix, ECONNREFUSED}));
}

}  // namespace
}  // namespace orvane::test
