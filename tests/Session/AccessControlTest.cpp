/*
 * Drives a disk's access calls against a scripted server and checks both the list that is written
 * and the access that is read back. Without principals, setAccess replaces the list with one
 * tunnelled POST. With principals it merges: a PROPFIND reads the current list and a POST writes
 * the new one. The fixture scripts a reply for each method, and scripting a method again replaces
 * its reply, which is how tests change the reported list midway. Written lists are compared as
 * short lines of words, in order, because the order of entries is part of what is tested.
 */
#include <gmock/gmock.h>

#include <future>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVRequest.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>

#include "tests/harness/DiskFixtures.h"

namespace orvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

// The prefix of the path tells individuals from groups, and the written order depends on it.
constexpr char kBob[] = "/_principals/bob";
constexpr char kCarol[] = "/_principals/carol";
constexpr char kFamily[] = "/_groups/family@alice";
// Marks a reported entry as coming from the parent folder, so that it is not one of the entity's
// own.
constexpr char kInherited[] = "<D:inherited><D:href>/alice</D:href></D:inherited>";

/// A reported entry, such as `ace(kBob, "grant", {"D:read"})`.
std::string ace(std::string_view principal, std::string_view action, const Texts& privileges,
                std::string_view more = {}) {
  // Everyone is an element of its own, while other principals are named by address.
  const std::string who = principal == "all" ? "<D:all/>" : concat("<D:href>", principal, "</D:href>");
  std::string text = concat("<D:ace><D:principal>", who, "</D:principal>", more, "<D:", action, '>');
  // The caller supplies the prefix of each privilege. Some tests omit it on purpose to get an
  // element without a namespace.
  for (const std::string& privilege : privileges) append(text, "<D:privilege><", privilege, "/></D:privilege>");
  return concat(text, "</D:", action, "></D:ace>");
}

// The status is that of the property inside the reply. The HTTP status is 207 in either case.
Reply listReply(std::string_view entries, int status = 200) {
  return multiStatusReply(propertiesResponse("/alice/D", concat("<D:acl>", entries, "</D:acl>"), status));
}

/// The texts and the local names below `node`, but for those that every entry has.
void addWords(const OrvaneKitDAVXMLNode& node, Texts& words) {
  // These names would only pad the expected lines. They are skipped as words, but their content is
  // not.
  static const Set kFraming{"principal", "href", "inheritance-type", "privilege"};
  for (const OrvaneKitDAVXMLNode& child : node.children()) {
    if (child.isText()) {
      words.push_back(child.textContent());
    } else if (!kFraming.contains(child.localName())) {
      // The brackets keep the element apart from a text that reads "all". The word can stand for
      // the principal as well as for the privilege.
      words.push_back(child.localName() == "all" ? "<all>" : std::string(child.localName()));
    }
    // Runs for skipped elements too, since the address and the names of the privileges lie inside
    // them.
    addWords(child, words);
  }
}

// The access of one principal in the form that a replacement expects, with a single action.
Dictionary granting(Value privileges) { return {{kQVGrant, std::move(privileges)}}; }
Dictionary denying(Value privileges) { return {{kQVDeny, std::move(privileges)}}; }

// Every test starts with a POST that succeeds and a list that can be read, and scripts only what
// differs. Calls finish before they return unless a test makes the disk asynchronous.
class AccessControl : public ScriptedDisk {
 protected:
  AccessControl() {
    server.on({"POST"}, Reply(200));
    report("");
  }

  void report(std::string_view entries) { server.on({"PROPFIND"}, listReply(entries)); }

  /// The entries that `transaction` has written, such as "/_principals/bob inherited grant read".
  Texts written(const QVTransactionRef& transaction) {
    EXPECT_TRUE(transaction->isSuccessful());
    // Looks at the last POST only, so each write has to be checked before the next one is made.
    const OrvaneKitDAVXMLTree body(server.lastRequest({"POST"}).body);
    Texts entries;
    for (const OrvaneKitDAVXMLNode& entry : body.root()->children()) {
      Texts words;
      addWords(entry, words);
      entries.push_back(join(words, " "));
    }
    return entries;
  }
};

TEST_F(AccessControl, ReplacingTunnelsOneRequest) {
  // Read covers discover, so the body below has a single privilege. The relative path "a b" is
  // resolved against the user's storage and escaped.
  ASSERT_TRUE(disk->setAccess(Dictionary{{kBob, granting(Set{kQVRead, kQVDiscover})}}, "a b")->isSuccessful());
  EXPECT_THAT(server.requestLines(), ElementsAre("POST /alice/a%20b"));
  const Request request = server.lastRequest();
  EXPECT_EQ(request.header("X-Webdav-Method"), "ACL");
  EXPECT_EQ(request.header("Content-Type"), "text/xml");
  EXPECT_EQ(request.body,
            concat("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<x0:acl xmlns:x0=\"DAV:\" xmlns:x1=\"", QVNamespaceURI,
                   "\"><x0:ace><x0:principal><x0:href>/_principals/bob</x0:href></x0:principal>"
                   "<x1:inheritance-type>inherited</x1:inheritance-type>"
                   "<x0:grant><x0:privilege><x0:read/></x0:privilege></x0:grant></x0:ace></x0:acl>"));

  // Each of these still sends a request, whose list has no entries. Replacing with nothing
  // therefore clears the list and does not leave it as it was.
  for (const Value& nothing : {Value(), Value(Null()), Value(Dictionary())}) {
    EXPECT_THAT(written(disk->setAccess(nothing, "/D")), IsEmpty());
  }
}

TEST_F(AccessControl, ReplacingWritesIndividualsThenGroupsThenEveryone) {
  // Everyone is listed first here but written last. The group both denies and grants write, and
  // the grant wins, so only read is denied. For bob, comment-write covers the deletion of
  // comments, and the privilege for all adds no entry of its own.
  const Dictionary access{
      {kQVAllPrincipals, granting(Set{kQVRead})},
      {kFamily, Dictionary{{kQVDeny, Set{kQVRead, kQVWrite}}, {kQVGrant, Set{kQVWrite}}}},
      {kBob, granting(Array{kQVDeleteComments, kQVWriteComments, kQVDiscover, kQVAllPrivilege})},
      {kCarol, denying(Set{kQVDiscover, kQVModifyComments})},
  };
  // Discover needs an entry apart from the others because it is not inherited by what lies below:
  // a grant then has no inheritance type and a denial is marked non-inherited.
  EXPECT_THAT(written(disk->setAccess(access, "/D")),
              ElementsAre("/_principals/bob grant read-external", "/_principals/bob inherited grant comment-write",
                          "/_principals/carol non-inherited deny read-external",
                          "/_principals/carol inherited deny comment-write-modify",
                          "/_groups/family@alice inherited grant write", "/_groups/family@alice inherited deny read",
                          "<all> inherited grant read"));
}

TEST_F(AccessControl, MergingDeniesWhatThePrivilegesDoNotCallFor) {
  // With no privileges at all, a named principal is denied these three outright. The entry is not
  // just left out, since access could still come from a group or from everyone.
  const Texts shutOut{"inherited deny read", "inherited deny write", "inherited deny comment-read"};
  // Each row pairs the privileges asked for with the entries they become. Null differs from an
  // empty array: it drops the principal's entries and adds none. Asking for read alone grants read
  // and denies write, and asking for write alone does the reverse. Broader privileges absorb
  // narrower ones, so creating and writing comments together become one comment-write.
  const std::pair<Value, Texts> cases[] = {
      {Value(), shutOut},
      {Array(), shutOut},
      {Null(), {}},
      {Array{kQVReadChildren, kQVRead}, {"inherited grant read", "inherited deny write"}},
      {Array{kQVWrite}, {"inherited grant write", "inherited deny read"}},
      {Set{kQVModify, kQVReadChildren},
       {"inherited-only grant read", "inherited-internal grant write", "inherited deny comment-read"}},
      {Array{kQVReadComments}, {"inherited grant comment-read", "inherited deny read", "inherited deny write"}},
      {Array{kQVDeleteComments, kQVCreateComments},
       {"inherited-internal grant comment-write-create", "inherited-internal grant comment-write-delete"}},
      {Array{kQVCreateComments, kQVWriteComments}, {"inherited grant comment-write"}},
  };
  // This earlier grant must not show up in any result, as a merge discards the old entries of the
  // principals it names.
  report(ace(kBob, "grant", {"D:all"}));
  // Copies each row, because the loop below puts the principal in front of the expected lines.
  for (auto [privileges, entries] : cases) {
    for (std::string& entry : entries) entry = concat(kBob, ' ', entry);
    // The principal is named twice on purpose, and its entries must still be written once.
    EXPECT_EQ(written(disk->setAccess(privileges, "/D", {kBob, kBob})), entries) << privileges;
  }
}

TEST_F(AccessControl, MergingKeepsTheOwnEntriesOfOthersAsReportedAndInTheirOrder) {
  // Two of these must not be written back: the protected entry and the one inherited from the
  // parent. The entry with the unknown "until" element must survive as it is, including a
  // privilege that has no counterpart among the disk's own.
  report(ace("/_groups/work%40alice", "deny", {"D:all"}) +
         ace(kCarol, "grant", {"D:read"}, "<Q:inheritance-type>inherited-only</Q:inheritance-type>") +
         ace("/_principals/alice", "grant", {"D:all"}, "<D:protected/>") +
         ace(kCarol, "deny", {"Q:read-external", "D:bind"}, "<Q:until>May</Q:until>") +
         ace("all", "grant", {"D:read"}) + ace(kCarol, "grant", {"D:write"}, kInherited));
  // New entries for individuals come first, then the kept entries of others in reported order,
  // then the new ones for groups, and everyone last. Kept entries are not sorted, so the work
  // group stays ahead of carol, and its address keeps its escaping.
  EXPECT_THAT(
      written(disk->setAccess(Array{kQVRead}, "/D", {kFamily, kBob})),
      ElementsAre("/_principals/bob inherited grant read", "/_principals/bob inherited deny write",
                  "/_groups/work%40alice deny <all>", "/_principals/carol inherited-only grant read",
                  "/_principals/carol until May deny read-external bind", "/_groups/family@alice inherited grant read",
                  "/_groups/family@alice inherited deny write", "<all> grant read"));
  EXPECT_THAT(server.requestLines(), ElementsAre("PROPFIND /alice/D", "POST /alice/D"));
  // The inheritance type has to be asked for explicitly, or a kept entry could be written back
  // without it.
  EXPECT_THAT(server.lastRequest({"PROPFIND"}).body, HasSubstr(":acl include=\"inheritance-type\"/>"));
}

TEST_F(AccessControl, MergingKeepsTheAttributesOfAnEntry) {
  // The entry of bob has a privilege that could not be written again. It does no harm here because
  // the merge drops his entries, whereas one in a kept entry makes the merge fail.
  report(ace(kCarol, "grant", {"D:read"}, "<Q:until zone='a/&amp;' Q:by='bob'>May</Q:until>") +
         ace(kBob, "grant", {"unwritable"}));
  ASSERT_TRUE(disk->setAccess(Null(), "/D", {kBob})->isSuccessful());
  // Prefixes may change as long as the namespaces stay, so Q:by becomes x1:by while the plain
  // attribute remains without one.
  EXPECT_THAT(server.lastRequest().body, HasSubstr("<x1:until zone=\"a/&amp;\" x1:by=\"bob\">May</x1:until>"));
}

TEST_F(AccessControl, AnIdentifierMayBeEscapedAsTheServiceReportsIt) {
  const std::string escaped = "/_principals/kid%40alice";
  report(ace(escaped, "grant", {"D:read"}));
  // The caller may use the escaped spelling to name the principal, and the entry is found and
  // removed.
  EXPECT_THAT(written(disk->setAccess(Null(), "/D", {escaped})), IsEmpty());
  EXPECT_THAT(written(disk->setAccess(Dictionary{{escaped, denying(Set{kQVRead})}}, "/D")),
              ElementsAre("/_principals/kid@alice inherited deny read"));
}

TEST_F(AccessControl, AnAwkwardIdentifierStillNamesItsPrincipal) {
  // The three spellings are the caller's, the server's and the one sent back. In the last row
  // "%41" belongs to the name, although unescaping it would give "aA", which is another principal.
  // It is therefore sent as "a%2541", with its percent sign escaped.
  const struct {
    std::string name, reported, written;
  } cases[] = {
      {"kid@alice", "kid%40alice", "kid@alice"},
      {"kid@alice", "kid@alice", "kid@alice"},
      {"r&d", "r%26d", "r&d"},
      {"100%", "100%25", "100%"},
      {"a%41", "a%2541", "a%2541"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.reported);
    const std::string id = "/_principals/" + row.name;
    // The entry for "aA" is there to be confused with "a%41" and must survive the removal.
    report(ace("/_principals/" + row.reported, "grant", {"D:read"}) + ace("/_principals/aA", "grant", {"D:read"}));
    EXPECT_THAT(written(disk->setAccess(Null(), "/D", {id})), ElementsAre("/_principals/aA grant read"));

    // Access that was read must be found under the caller's own spelling and be fit to be written
    // back unchanged.
    const Value own = disk->accessToEntity("/D")->result()[id];
    EXPECT_THAT(written(disk->setAccess(Dictionary{{id, own}}, "/D")),
                ElementsAre("/_principals/" + row.written + " inherited grant read"));
  }
}

TEST_F(AccessControl, MergingWritesNothingUnlessItHasReadTheList) {
  const std::string list = propertiesResponse("/alice/D", "<D:acl/>");
  // Writing a merged list without knowing the old one would delete the entries of others, so each
  // of these replies must stop the merge. That includes a 404 for the list itself, which a mere
  // read takes as an empty list, and an entry that cannot be written back faithfully.
  const std::pair<Reply, int> cases[] = {
      {Reply(500), kQVErrorGeneral},
      {Reply(404), kQVErrorNotFound},
      {Reply(200, "<html/>"), kQVErrorGeneral},
      {Reply::xml(207, "<D:multistatus"), kQVErrorGeneral},
      {listReply("", 403), kQVErrorNotAuthorized},
      {listReply("", 404), kQVErrorGeneral},
      {listReply("<D:ace><D:principal><D:self/></D:principal></D:ace>"), kQVErrorGeneral},
      {listReply(ace(kCarol, "deny", {"withoutNamespace"})), kQVErrorGeneral},
      {multiStatusReply(statusResponse("/alice/D", 500)), kQVErrorGeneral},
      {multiStatusReply(list + list), kQVErrorGeneral},
  };
  for (const auto& [reply, errorType] : cases) {
    server.on({"PROPFIND"}, reply);
    // One request is sent per row, so the count in the message tells which row failed.
    EXPECT_EQ(disk->setAccess(Array{kQVRead}, "/D", {kBob})->errorType(), errorType) << server.requests().size();
  }
  // Requests accumulate over the loop, so this one check covers all the rows.
  EXPECT_THAT(server.requests({"POST"}), IsEmpty());
}

TEST_F(AccessControl, AMistakenArgumentFailsAndSendsNothing) {
  // In order: privileges without principals, access that is a set where a dictionary belongs, a
  // denial that is no collection, an identifier with a control character, privileges that are no
  // collection, a privilege that is a number, an identifier without its path, and a read with a
  // control character. Each gives a failed transaction, not an exception, before anything is sent.
  const QVTransactionRef mistakes[] = {
      disk->setAccess(Array{kQVRead}, "/D"),
      disk->setAccess(Dictionary{{kBob, Set{kQVRead}}}, "/D"),
      disk->setAccess(Dictionary{{kBob, denying(kQVRead)}}, "/D"),
      disk->setAccess(Dictionary{{"/_principals/\x01", granting(Set{kQVRead})}}, "/D"),
      disk->setAccess(kQVRead, "/D", {kBob}),
      disk->setAccess(Array{1}, "/D", {kBob}),
      disk->accessToEntity("/D", "bob"),
      disk->accessToEntity("/D", "/_principals/\x01"),
  };
  for (const QVTransactionRef& mistake : mistakes) EXPECT_EQ(mistake->errorType(), kQVErrorGeneral);
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(AccessControl, BothWritersEndAsTheirLastRequestDoesInTheBackground) {
  const auto delegate = CountingDelegate::of(*disk);
  disk->setAccess(Null(), "/D");
  disk->setAccess(Null(), "/D", {kBob});
  // A merge makes two requests but ends once, so the two calls add up to two endings.
  delegate->waitFor(2);
  EXPECT_EQ(delegate->successes, 2);

  // Must wait for the first two to end, as otherwise this refusal could answer them.
  server.on({"POST"}, Reply(403));
  const QVTransactionRef refused[] = {disk->setAccess(Null(), "/D"), disk->setAccess(Null(), "/D", {kBob})};
  // The delegate counts from the start of the test, so four means two more endings.
  delegate->waitFor(4);
  for (const QVTransactionRef& transaction : refused) EXPECT_EQ(transaction->errorType(), kQVErrorNotAuthorized);
}

TEST_F(AccessControl, AnAbortBetweenTheReadAndTheWriteWritesNothing) {
  struct Interrupter : OrvaneKitDAVAdapter {
    void sessionCreatedRequest(OrvaneKitDAVSession&, OrvaneKitDAVRequest& request) override {
      // The write request is created only after the list has been read, so this aborts exactly
      // between the two steps.
      if (request.method() == "ACL") merge.lock()->abort();
    }
    void sessionWillDestroyRequest(OrvaneKitDAVSession&, OrvaneKitDAVRequest& request) override {
      // Signals that the write request is finished. A promise can be fulfilled once, so the test
      // relies on there being a single such request.
      if (request.method() == "ACL") writeIsOver.set_value();
    }
    // Does not keep the transaction alive. The test holds a reference of its own throughout, so
    // the lock above succeeds.
    std::weak_ptr<QVTransaction> merge;
    std::promise<void> writeIsOver;
  };
  const auto interrupter = std::make_shared<Interrupter>();
  disk->_sessionData()->addAdapter(interrupter);
  disk->setIsSynchronous(false);
  // Without automatic dispatch nothing runs until the adapter knows the transaction it is to
  // abort.
  disk->_setIsAutoDispatchEnabled(false);

  const QVTransactionRef merge = disk->setAccess(Array{kQVRead}, "/D", {kBob});
  interrupter->merge = merge;
  merge->_dispatch();
  // Only once the write request is gone does the missing POST prove that it was not sent.
  interrupter->writeIsOver.get_future().wait();
  EXPECT_EQ(merge->transactionState(), kQVTransactionAborted);
  EXPECT_THAT(server.requestLines(), ElementsAre("PROPFIND /alice/D"));
}

TEST_F(AccessControl, ReadsOwnAccessAndFoldsEntriesInTheirOrder) {
  report(ace("/_groups/family%40alice", "grant", {"D:read", "D:write", "Q:comment-write-create"}) +
         ace("/_groups/family%40alice", "deny", {"D:write", "Q:comment-write"}) +
         ace(kBob, "grant", {"D:read"}, kInherited) + ace("all", "deny", {"D:write"}, "<D:protected/>") +
         ace("all", "grant", {"D:write"}));

  const Dictionary family{{kQVGrant, Set{kQVRead, kQVWrite, kQVCreateComments}},
                          {kQVDeny, Set{kQVWrite, kQVWriteComments}}};
  // Inherited and protected entries are left out of an entity's own access, so bob is missing and
  // everyone has just the grant. The two entries of the family are folded into one dictionary.
  EXPECT_EQ(disk->accessToEntity("/D")->result(), (Dictionary{{kFamily, family}, {"all", granting(Set{kQVWrite})}}));
  // For a single principal the result is what remains after the denials, so the denied write is
  // gone although it was granted first.
  EXPECT_EQ(disk->accessToEntity("/D", kFamily)->result(), (Dictionary{{kFamily, Array{kQVRead}}}));
  EXPECT_EQ(disk->accessToEntity("/D", kQVAllPrincipals)->result(), (Dictionary{{"all", Array{kQVWrite}}}));
  // Naming several principals yields effective privileges for the groups and for everyone as well.
  // The inherited entry counts here, which is why bob has read.
  EXPECT_EQ(
      disk->accessToEntity("/D", Texts{kBob})->result(),
      (Dictionary{{kFamily, Array{kQVRead, kQVCreateComments}}, {kBob, Array{kQVRead}}, {"all", Array{kQVWrite}}}));
}

TEST_F(AccessControl, AsksTheServerForTheGrantedPrivilegesOfAnIndividual) {
  server.on({"PROPFIND"},
            multiStatusReply(propertiesResponse("/alice/D",
                                                "<Q:granted-privilege-set><D:privilege><Q:child-read/></D:privilege>"
                                                "</Q:granted-privilege-set>")));
  // The quote and the ampersand would break the attribute if they were not escaped. Only the last
  // part of the path is sent as the user, while the result is filed under the full identifier.
  const std::string id = "/_principals/r&\"d@alice";
  const QVTransactionRef privileges = disk->accessToEntity("/D", id);
  EXPECT_EQ(privileges->result(), (Dictionary{{id, Array{kQVReadChildren}}}));
  EXPECT_EQ(privileges->_notes(), id);
  EXPECT_THAT(server.lastRequest().body, HasSubstr(":granted-privilege-set user = \"r&amp;&quot;d@alice\"/>"));
}

// A 404 for the property means that there is no list, and hence no access to report. A list that
// is there but has a malformed entry must not pass for an empty one.
TEST_F(AccessControl, AMissingListReadsAsEmptyButAnUnreadableOneFails) {
  server.on({"PROPFIND"}, listReply("", 404));
  EXPECT_EQ(disk->accessToEntity("/D")->result(), Dictionary());
  EXPECT_EQ(disk->accessToEntity("/D", Texts{kBob})->result(), Dictionary());
  EXPECT_EQ(disk->accessToEntity("/D", kBob)->result(), (Dictionary{{kBob, Array()}}));

  report("<D:ace/>");
  EXPECT_EQ(disk->accessToEntity("/D")->errorType(), kQVErrorGeneral);
}

TEST_F(AccessControl, AListThatTheReplyRefusesIsNoEmptyOne) {
  const std::pair<int, int> cases[] = {{403, kQVErrorNotAuthorized}, {500, kQVErrorGeneral}};
  for (const auto& [status, errorType] : cases) {
    // Holds both properties, since an individual is looked up through the granted privileges and
    // the other reads go through the list.
    server.on({"PROPFIND"},
              multiStatusReply(propertiesResponse("/alice/D", "<D:acl/><Q:granted-privilege-set/>", status)));
    for (const QVTransactionRef& read :
         {disk->accessToEntity("/D"), disk->accessToEntity("/D", kFamily),
          disk->accessToEntity("/D", "/_principals/r@alice"), disk->accessToEntity("/D", Texts{kBob})}) {
      EXPECT_EQ(read->errorType(), errorType) << status;
      // No partial or empty access may be left behind, as a caller could mistake it for a real
      // answer.
      EXPECT_EQ(read->result(), Value()) << status;
    }
  }
}

TEST_F(AccessControl, AChangeSucceedsOnlyWhenTheReplySaysSo) {
  // A 207 succeeds only if its body is a multi-status without a refusal. A body that is cut off or
  // is some other document counts as a failure, and so does a 304.
  const std::pair<Reply, bool> cases[] = {
      {Reply(200), true},  {listReply(""), true},          {listReply("", 403), false},
      {Reply(304), false}, {Reply(207, "<html/>"), false}, {Reply(207, "<cut"), false},
  };
  for (const auto& [reply, succeeds] : cases) {
    server.on({"POST"}, reply);
    // Resetting uses PROPPATCH and both forms of setAccess write by POST, so the same reply has to
    // be scripted for both methods.
    server.on({"PROPPATCH"}, reply);
    EXPECT_EQ(disk->setAccess(Dictionary(), "/D")->isSuccessful(), succeeds);
    EXPECT_EQ(disk->setAccess(Array{kQVRead}, "/D", {kBob})->isSuccessful(), succeeds);
    EXPECT_EQ(disk->resetAccessToChildrenOfEntity("/D")->isSuccessful(), succeeds);
  }
}

TEST_F(AccessControl, ResettingTheChildrenFailsWhenTheReplyReportsAFailure) {
  for (const int status : {200, 403}) {
    // The HTTP status is 207 in both rounds, so only the status of the property can make the
    // difference.
    server.enqueue(multiStatusReply(propertiesResponse("/alice/D", "<Q:access-control-resource-set/>", status)));
    EXPECT_EQ(disk->resetAccessToChildrenOfEntity("/D")->isSuccessful(), status == 200);
  }
  EXPECT_EQ(server.lastRequest().line(), "PROPPATCH /alice/D");
  // The reset removes a property, and the scope attribute limits the removal to what lies below
  // the entity.
  EXPECT_THAT(server.lastRequest().body,
              HasSubstr("<x0:remove><x0:prop><x1:access-control-resource-set scope=\"descendants-only\"/>"));
}

}  // namespace
}  // namespace orvane::test
