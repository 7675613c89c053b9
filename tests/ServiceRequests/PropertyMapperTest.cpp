/*
 * Runs hand-written property markup through the mapper and compares the resulting dictionary with
 * the expected one. The helpers build that markup from the inside out: privileges and entry make
 * the parts of an access list, element wraps a part in a tag, and mapped puts the whole into one
 * response and maps it. Each call of mapped parses a tree of its own, so the tests share no state
 * and can run in any order.
 */
#include <gmock/gmock.h>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>
#include <OrvaneKit/ServiceRequests/Privileges.h>
#include <OrvaneKit/ServiceRequests/ResourceKeys.h>

#include "src/ServiceRequests/PropertyMapper.h"
#include "tests/harness/DiskFixtures.h"

namespace orvane::test {
namespace {

// The outer element only binds the prefixes D, Q and F, so the fixtures must use exactly these.
// The tree ends with this function, and callers read the returned Value after the markup is gone.
Value mapped(std::string_view properties, bool keepUnmapped = false) {
  const OrvaneKitDAVXMLTree tree(concat("<all xmlns:D='DAV:' xmlns:Q='", QVNamespaceURI, "' xmlns:F='",
                                        QVFilesystemPropsNamespaceURI, "'>", propertiesResponse("/", properties),
                                        "</all>"));
  // The path goes in apart from the response's own address, which is "/". Results show this one:
  // it is the reported URI, and its last part stands in for a missing display name.
  return _getQVProperties(OrvaneKitDAVPropFindResponse(tree.root()->children()[0]), "/dir/a%20b/", keepUnmapped);
}

std::string element(std::string_view name, std::string_view content) {
  return concat('<', name, '>', content, "</", name, '>');
}

std::string privileges(std::initializer_list<std::string_view> names) {
  std::string markup;
  for (const std::string_view name : names) markup += element("D:privilege", element(name, ""));
  return markup;
}

// The line break puts white space between the entries of a list, which must not be taken for an
// entry.
std::string entry(std::string_view principal, std::string_view rest) {
  return element("D:ace", concat(element("D:principal", principal), rest)) + '\n';
}

// A missing display name falls back to the last part of the path, still escaped, whereas a
// reported one is unescaped. Lengths may exceed 32 bits and may be hexadecimal, so "0x10" gives
// 16. A negative length, a length that is no number and a date that cannot be read leave their
// keys out.
TEST(PropertyMapper, ReadsEachPlainPropertyOrLeavesItOut) {
  const struct {
    const char* property;
    const char* content;
    const char* key;
    Value expected;
  } cases[] = {
      {"Q:other", "", kQVDisplayName, "a%20b"},
      {"D:displayname", "My%20File", kQVDisplayName, "My File"},
      {"D:displayname", "", kQVDisplayName, ""},
      {"D:getcontentlength", "5000000000", kQVContentLength, 5'000'000'000},
      {"D:getcontentlength", "0x10", kQVContentLength, 16},
      {"D:getcontentlength", "0", kQVContentLength, 0},
      {"D:getcontentlength", "-5", kQVContentLength, {}},
      {"D:getcontentlength", "many", kQVContentLength, {}},
      {"D:getlastmodified", "Thu, 01 Jan 1970 00:01:00 GMT", kQVLastModified, Date(60)},
      {"D:getlastmodified", "yesterday", kQVLastModified, {}},
      {"D:creationdate", "1970-01-01T00:02:00Z", kQVDateCreated, Date(120)},
      {"D:getcontenttype", " text/html ; charset=utf-8", kQVContentType, "text/html"},
      {"D:resourcetype", "<D:collection/>", kQVIsCollection, true},
      {"D:resourcetype", "", kQVIsCollection, false},
      {"D:lockdiscovery", " ", kQVIsLocked, false},
      {"F:tarvikdoubleheader", "AAUW", kQVTarvikDoubleHeader, "AAUW"},
  };
  for (const auto& row : cases) {
    // Keeping unmapped properties must not change how the mapped ones are read.
    for (const bool keepUnmapped : {false, true}) {
      EXPECT_EQ(mapped(element(row.property, row.content), keepUnmapped)[row.key], row.expected) << row.content;
    }
  }
}

// In raw markup a prefix gives way to its namespace and an empty element is written as a pair of
// tags. Text is unescaped, but a quote within an attribute stays escaped.
TEST(PropertyMapper, KeepsOtherPropertiesAsRawMarkupWhenAsked) {
  const std::string property = "<D:other x='&gt;'>a &lt; b<D:inner y='\"'/></D:other><URI>elsewhere</URI>";
  EXPECT_EQ(mapped(property, true)["DAV:other"], "a < b<DAV:inner y=\"&quot;\"></DAV:inner>");
  // A reported element named URI must not displace the path that the mapper was given.
  EXPECT_EQ(mapped(property, true)[kQVURI], "/dir/a%20b/");
  EXPECT_TRUE(mapped(property)["DAV:other"].isNone());
  for (const char* whole : {"", "<a/>", "a>b", "a<b"}) EXPECT_EQ(_stripOuterTags(whole), whole);
}

TEST(PropertyMapper, ReadsALock) {
  const auto lockedFor = [](std::string_view timeout) {
    return mapped(concat("<D:lockdiscovery><D:activelock><D:locktoken><D:href>urn:t</D:href></D:locktoken>",
                         "<D:owner><D:href>ann</D:href></D:owner>", element("D:timeout", timeout),
                         "</D:activelock></D:lockdiscovery>"));
  };
  const Value lock = lockedFor("Second-3600");
  EXPECT_EQ((Array{lock[kQVIsLocked], lock[kQVLockToken], lock[kQVLockOwner], lock[kQVLockTimeout]}),
            (Array{true, "urn:t", "ann", 3600.0}));
  // Only a number after "Second-" gives a timeout. Otherwise the key is left out, while the rest
  // of the lock is still read.
  EXPECT_TRUE(lockedFor("Infinite")[kQVLockTimeout].isNone());
  EXPECT_TRUE(lockedFor("Second-")[kQVLockTimeout].isNone());
}

TEST(PropertyMapper, FilesAccessEntriesUnderTheirPrincipals) {
  const std::string bob = element("D:href", "bob");
  const std::string entries =
      entry(bob, element("D:grant", privileges({"Q:comment-read", "Q:read-external", "D:write", "D:read"}))) +
      entry("<D:all/>", element("D:grant", privileges({"D:all"})) + "<D:protected/>") +
      entry(bob, element("D:deny", privileges({"Q:comment-write-delete", "Q:comment-write-modify"}))) +
      entry(bob, element("D:deny", privileges({"D:all"})) + element("D:inherited", element("D:href", "/u/")));

  // Entries of one principal stay apart, in reported order, but the privileges within an entry
  // come in a fixed order. D:all stands for four privileges in a grant and for only read and write
  // in a denial.
  const Array ofBob{Dictionary{{"Principal", "bob"}, {"Grant", Array{kQVRead, kQVWrite, kQVDiscover, kQVReadComments}}},
                    Dictionary{{"Principal", "bob"}, {"Deny", Array{kQVModifyComments, kQVDeleteComments}}},
                    Dictionary{{"Principal", "bob"}, {"Deny", Array{kQVRead, kQVWrite}}, {"Inherited", "/u/"}}};
  const Dictionary ofAll{{"Principal", "all"},
                         {"Grant", Array{kQVRead, kQVWrite, kQVReadComments, kQVWriteComments}},
                         {"Protected", "Protected"}};
  EXPECT_EQ(mapped(element("D:acl", entries))[kQVACL], (Dictionary{{"bob", ofBob}, {"all", Array{ofAll}}}));
  // One entry with a principal that cannot be mapped voids the whole result, not just that entry.
  EXPECT_TRUE(mapped(element("D:acl", entries + entry("<D:self/>", ""))).isNone());
}

TEST(PropertyMapper, ReportsGrantedPrivilegesWithoutThoseThatOthersCover) {
  const std::string everything = privileges({"Q:child-read", "D:read", "D:write", "Q:child-write", "Q:comment-write",
                                             "Q:comment-write-create", "Q:comment-write-delete"});
  // Read covers child-read, write covers child-write, and comment-write covers its narrower forms.
  // With an access mode of "resource", child-read is listed beside read. In the last case nothing
  // broader is granted, so the narrow ones remain, and read-external is not listed.
  const std::pair<std::string, Array> cases[] = {
      {everything, {kQVRead, kQVWrite, kQVWriteComments}},
      {everything + element("Q:access-mode", "resource"), {kQVReadChildren, kQVRead, kQVWrite, kQVWriteComments}},
      {privileges({"Q:child-read", "Q:child-write", "Q:comment-write-modify", "Q:read-external"}),
       {kQVReadChildren, kQVModify, kQVModifyComments}},
  };
  for (const auto& [content, granted] : cases) {
    EXPECT_EQ(mapped(element("Q:granted-privilege-set", content))[kQVGPSPrivilegeInfo],
              Value(Array{Dictionary{{kQVACEGrantInfo, granted}}}));
  }
}

}  // namespace
}  // namespace orvane::test
