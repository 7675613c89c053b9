#include <gmock/gmock.h>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>

#include "platform/Text.h"
#include "src/DAVRequest/XMLTreeStream.h"
#include "tests/harness/Preferences.h"
#include "tests/harness/Repeated.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;
using testing::Pair;
using Bag = OrvaneKitDAVXMLNSBag;
using Node = OrvaneKitDAVXMLNode;

Node parsed(std::string_view xml) {
  const OrvaneKitDAVXMLTree tree(xml);
  if (!tree.root()) throw std::runtime_error(concat("malformed: ", xml));
  return *tree.root();
}

TEST(XMLTree, KeepsNamesAttributesAndWhiteSpace) {
  const Node root = parsed("<D:a xmlns:D='DAV:' k='1' D:k='2'>\n <b>x&amp;<![CDATA[<y>]]><!-- -->z</b>\n</D:a>\n");
  EXPECT_EQ(root.name(), "DAV:a");
  EXPECT_EQ(root.namespaceURI(), "DAV:");
  EXPECT_EQ(root.localName(), "a");
  EXPECT_THAT(root.attributes(), ElementsAre(Pair("k", "1"), Pair("DAV:\fk", "2")));
  EXPECT_EQ(root.textContent(), "\n x&<y>z\n");

  ASSERT_EQ(root.childrenCount(), 3);
  EXPECT_EQ(root.children()[0].name(), "#TEXT");
  const Node& plain = root.children()[1];
  EXPECT_EQ(plain.name(), "b");
  EXPECT_EQ(plain.localName(), "");
  EXPECT_EQ(plain.childrenCount(), 1);
  EXPECT_EQ(plain.content(), "x&amp;&lt;y&gt;z");
}

TEST(XMLTree, HasNoRootForABadDocument) {
  const std::string deep = repeated("<a>", 200'000) + repeated("</a>", 200'000);
  for (const std::string& xml : std::vector<std::string>{"", "<a>", "<a/><b/>", "<x:a/>", "<a>\xFF</a>", deep}) {
    const OrvaneKitDAVXMLTree tree(xml);
    EXPECT_EQ(tree.root(), nullptr) << xml.substr(0, 20);
  }
}

TEST(XMLTree, HandsOverEachChildAsSoonAsItsEndHasComeInAnyPieces) {
  // Long parts that one piece leaves open lie before and within the children, each "<r>".
  const std::string words = repeated("x> \"'", 4096);
  const std::string name(20'000, 'n');
  const std::string parts[] = {
      "<r>1</r>",
      concat("<!--", words, "-->"),
      concat("<r v='", repeated("x> \"", 4096), "'>2</r>"),
      concat("<?p ", words, "?>"),
      concat("<r><", name, ">3</", name, "></r>"),
      concat("<r>", words, "</r>"),
      concat("<r><![CDATA[", words, "]]></r>"),
      "<r/>",
  };
  std::string document = "<?xml version='1.0'?><m>";
  std::vector<std::size_t> ends;  // Where each child ends.
  for (const std::string& part : parts) {
    document += part;
    if (part.starts_with("<r")) ends.push_back(document.size());
  }
  document += "</m>";

  // Each character of the UTF-16 form takes two bytes, after a mark of two.
  const std::string utf16 = encodeText(document, Encoding::utf16).value();
  ASSERT_EQ(utf16.size(), 2 * document.size() + 2);
  for (const bool isUTF16 : {false, true}) {
    for (const std::size_t size : {1, 7, 64, 4096}) {
      SCOPED_TRACE(concat(isUTF16 ? "UTF-16" : "UTF-8", " in pieces of ", size));
      const std::string_view bytes = isUTF16 ? utf16 : document;
      std::size_t handed = 0;
      OrvaneKitDAVXMLTree::Stream stream([&](Node&&) { ++handed; });
      for (std::size_t start = 0; start < bytes.size(); start += size) {
        ASSERT_TRUE(stream.parse(bytes.substr(start, size)));
        const std::size_t given = std::min(bytes.size(), start + size);
        const auto isComplete = [&](std::size_t end) { return (isUTF16 ? 2 * end + 2 : end) <= given; };
        ASSERT_EQ(handed, std::ranges::count_if(ends, isComplete)) << given << " bytes given";
      }
      EXPECT_TRUE(stream.finish());
    }
  }
}

TEST(XMLNode, BacktracksAlongAPath) {
  const Node root = parsed("<r xmlns='u:/'><a><x/></a><a><b>1</b><b>2</b></a></r>");
  EXPECT_EQ(root.textAtPath("u:/a/@u:/b"), "1");
  EXPECT_EQ(root.simpleTraverseWithPath("u:/b"), nullptr);
  EXPECT_EQ(root.simpleTraverseWithPath("u:/r"), nullptr);
  EXPECT_EQ(root.simpleTraverseWithPathArray({}), &root);
}

TEST(XMLNode, DeclaresEveryNamespaceOnTheTopElement) {
  Node prop("DAV:prop", {{"DAV:k", "\"v\""}, {"plain", "left out"}});
  prop.addChild(Node("DAV:href")).addChild(Node("http://e/?a&b/c")).addChild(7);
  prop.addChild(Node("plain")).addChild(Node("urn:unused:d"));
  prop.addChild(std::make_shared<Node>(Node::collectionNode()));

  EXPECT_EQ(prop.description(), R"(<x0:prop xmlns:x0="DAV:" xmlns:x1="http://e/?a&amp;b/" x0:k="&quot;v&quot;">)"
                                "<x0:href><x1:c>7</x1:c></x0:href><x0:collection/></x0:prop>");
  EXPECT_EQ(prop.content(), R"(<x0:href xmlns:x0="DAV:" xmlns:x1="http://e/?a&amp;b/"><x1:c>7</x1:c></x0:href>)"
                            R"(<x0:collection xmlns:x0="DAV:"/>)");

  Bag bag;
  EXPECT_EQ(Node::collectionNode().OrvaneKitxmlStringWithBag(&bag), "<x0:collection/>");
  EXPECT_EQ(bag.allXMLNSAttributes(), R"(xmlns:x0="DAV:")");
}

TEST(XMLNode, WritesWhatReadsBackTheSame) {
  const Node first = parsed(
      "<r xmlns='urn:a' xmlns:k='urn:k' k:v='1&#9;&#10;&#13;2' xml:lang='de'>a&#13;\nb"
      "<bc/><c xmlns='urn:ab'/><bc/></r>");
  const Node second = parsed(first.dataUsingEncoding(Encoding::utf16).value().view());

  EXPECT_EQ(second.attributes(), first.attributes());
  EXPECT_EQ(second.textContent(), "a\r\nb");
  std::vector<std::string_view> namespaces;
  for (const Node& child : second.children()) namespaces.push_back(child.namespaceURI());
  EXPECT_THAT(namespaces, ElementsAre("", "urn:a", "urn:ab", "urn:a"));

  Node acl(DAVXMLGetACLWithInheritanceNodeName);
  acl.addChild("text");
  EXPECT_EQ(parsed(acl.description()).attribute("include"), "inheritance-type");
}

TEST(XMLNode, GivesNoDocumentForTextThatCannotBeCarried) {
  const auto document = [](std::string text, Encoding encoding) {
    Node node("DAV:a");
    node.addChild(std::move(text));
    return node.dataUsingEncoding(encoding);
  };
  EXPECT_EQ(document("é", Encoding::isoLatin1).value().view(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<x0:a xmlns:x0=\"DAV:\">\xE9</x0:a>");
  EXPECT_FALSE(document("é", Encoding::ascii));
  for (const std::string& text : std::vector<std::string>{"\x01", std::string(1, '\0'), "\xC3", "\uFFFF"}) {
    EXPECT_FALSE(document(text, Encoding::utf8)) << hexOfBytes(text);
  }
}

TEST(XMLNSBag, SplitsANameWhateverWasResolvedBefore) {
  Bag::registerNSTags({"urn:known-name"}, "urn:known-");
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"DAV:anything", "DAV:"},
      {"http://e/a", "http://e/"},
      {"http://e/a/b", "http://e/a/"},
      {"urn:x:y", "urn:x:"},
      {"urn:x:y:z", "urn:x:y:"},
      {"a/b:c/", "a/b:"},
      {"urn:known-other", "urn:known-"},
      {concat(QVSetNamespaceURI, "other"), QVSetNamespaceURI},
      {"DAV:acl of=\"http://e/a\"", "DAV:"},
      {"urn:y:acl of=\"/a:b\"", "urn:y:"},
      {"plain of=\"/a:b\"", std::nullopt},
      {"DAV:", std::nullopt},
  };
  for (const auto& [name, ns] : cases) EXPECT_EQ(Bag::namespaceForTag(name), ns) << name;

  EXPECT_EQ(parsed("<ref xmlns='DAV:h'/>").description(), R"(<x0:ref xmlns:x0="DAV:h"/>)");
  EXPECT_EQ(Node("DAV:href").description(), R"(<x0:href xmlns:x0="DAV:"/>)");
}

TEST(ServiceHosts, ComeFromThePreferences) {
  writePreferences({{"quent.OrvaneKit.PublishingHost", "disk.example.org"}, {"quent.OrvaneKit.StorageHost", 5}});
  EXPECT_EQ(publishingHost(), "disk.example.org");
  EXPECT_EQ(storageHost(), URL::parse(QVNamespaceURI)->host());
}

}  // namespace
}  // namespace orvane::test
