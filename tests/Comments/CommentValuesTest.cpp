#include <OrvaneKit/DAVRequest/OrvaneKitDAVSession.h>

#include "tests/Comments/CommentsFixture.h"

namespace orvane::test {
namespace {

class CommentValues : public CommentsService {
 protected:
  std::shared_ptr<QVAttachment> attachment(const Dictionary& record, std::string_view path = "/a") const {
    return store->_attachmentFromAttachmentDict(record, path);
  }

  /// Has the server ask for the password before it hands out a file.
  void protectFiles() {
    server.on({"GET", "/files/*"}, [](const Request& request) {
      if (request.header("Authorization")) return Reply(200, "picture");
      return Reply(401).withHeader("WWW-Authenticate", "Basic realm=\"files\"");
    });
  }

  const std::shared_ptr<QVCommentStore> store = disk->_commentStore();
};

TEST_F(CommentValues, PropertiesTravelUnderTheServicesKeys) {
  const Dictionary shared{
      {kQVIsMutable, true},   {kQVIsVisible, false}, {kQVAllowAttachments, true}, {kQVAllowSubcomments, false},
      {kQVIsModerated, true}, {kQVIsTrashed, false}, {kQVIsApproved, true},       {kQVTimeZone, "UTC"},
      {kQVLanguage, "fi"},    {kQVDateFormat, "%F"}, {kQVResourceInfo, "blog"},   {kQVDefaultPropertiesLocation, "/d"},
      {"mine", "kept"}};
  const Dictionary raw{{"mutable", "true"},    {"visible", "false"},
                       {"allowMedia", "true"}, {"allowSubcomments", "false"},
                       {"moderated", "true"},  {"trashed", "false"},
                       {"approved", "true"},   {"timezone", "UTC"},
                       {"lang", "fi"},         {"dateFormat", "%F"},
                       {"type", "blog"},       {"masterConfig", "/d"},
                       {"appid", "TEST"},      {"userInfoConfig", Dictionary{{"mine", "kept"}}}};
  EXPECT_EQ(store->_rawPropsFromCommentProps(shared), raw);
  EXPECT_EQ(QVCommentStore::_commentPropsFromRawProps(raw), shared);

  EXPECT_EQ(store->_rawPropsFromCommentProps({{kQVApplicationIdentifier, "BLOG"}, {"number", 1}}),
            (Dictionary{{"appid", "BLOG"}}));
  const Dictionary odd{{"mutable", "yes"},     {"visible", "1"}, {"trashed", "no"},          {"approved", ""},
                       {"moderated", Array()}, {"lang", 7},      {"userInfoConfig", "text"}, {"unknown", "x"}};
  EXPECT_EQ(QVCommentStore::_commentPropsFromRawProps(odd),
            (Dictionary{{kQVIsMutable, true}, {kQVIsVisible, true}, {kQVIsTrashed, false}, {kQVIsApproved, false}}));
}

TEST_F(CommentValues, AStoredCommentIsReadWholeAndRepublishedWithoutItsAuthor) {
  const Dictionary file{{"attachID", "f1"}, {"filename", "caf&eacute;.jpg"}, {"mimetype", "image/jpeg"}};
  logIn();
  reply(resultReply(Array{Dictionary{{"commentID", "c1"},
                                     {"authorID", "Ren&#233;"},
                                     {"authorURL", "http://rene.example/"},
                                     {"body", "Hello"},
                                     {"createDate", 750},
                                     {"publishedDate", 1'700'000'000'000},
                                     {"modifyDate", 0},
                                     {"reservedProperties", Dictionary{{"approved", "true"}}},
                                     {"attachments", Array{7, file}}}}));
  const auto comment = disk->commentsForResourceAtPath("/a")->result().asArray().at(0).asObject<QVComment>();
  EXPECT_EQ(comment->author(), "René");
  EXPECT_EQ(comment->creationDate(), Date(0.75));
  EXPECT_EQ(comment->publicationDate(), Date(1'700'000'000));
  EXPECT_EQ(comment->modificationDate(), std::nullopt);
  ASSERT_EQ(comment->attachments().size(), 1u);
  EXPECT_EQ(comment->attachments()[0]->identifier(), "f1");
  EXPECT_EQ(comment->attachments()[0]->fileName(), "café.jpg");
  EXPECT_EQ(comment->attachments()[0]->contentType(), "image/jpeg");

  EXPECT_EQ(store->_commentDictFromComment(*comment),
            (Dictionary{{"commentID", "c1"},
                        {"authorURL", "http://rene.example/"},
                        {"body", "Hello"},
                        {"reservedProperties", Dictionary{{"approved", "true"}, {"appid", "TEST"}}}}));
  comment->_setCreationDate(0);
  EXPECT_EQ(store->_commentDictFromComment(*comment)->at("authorID"), "René");
}

TEST_F(CommentValues, MembersOfTheWrongKindArePassedOver) {
  for (const Value& wrong : {Value(Null()), Value(Array{1}), Value(Dictionary{{"x", 1}})}) {
    Dictionary record;
    for (const char* key : {"commentID", "authorID", "authorURL", "body", "createDate", "attachments", "attachID",
                            "filename", "size", "urlDownload", "urlPreview", "previewHeight", "previewWidth"}) {
      record.set(key, wrong);
    }
    const auto comment = store->_commentFromCommentDict(record, "/a");
    EXPECT_EQ(store->_commentDictFromComment(*comment), (Dictionary{{"commentID", comment->identifier()}}));
    EXPECT_TRUE(comment->attachments().empty());

    const auto file = attachment(record);
    EXPECT_EQ(file->identifier(), "");
    EXPECT_EQ(file->fileSize(), 0u);
    EXPECT_EQ(file->previewProperties(), Dictionary());
    EXPECT_EQ(file->fileContents(), nullptr);
    EXPECT_EQ(file->previewFileContents(), nullptr);
  }

  const auto blank = attachment({{"urlDownload", ""}, {"urlPreview", ""}, {"url", "/p.png"}});
  EXPECT_EQ(blank->fileContents(), nullptr);
  EXPECT_EQ(blank->fileURL(), std::nullopt);
  EXPECT_EQ(blank->previewProperties()[kQVURL], *URL::parse("http://web.orvane.example/alice/a/p.png"));
}

TEST_F(CommentValues, AnAttachmentTellsItsSizeAndItsPreview) {
  EXPECT_EQ(attachment({{"size", " 12345678901"}})->fileSize(), 12345678901u);
  EXPECT_EQ(attachment({{"size", "large"}})->fileSize(), QVAttachment::kUnknownSize);

  const URL thumbnail = *URL::parse("http://x.example/p?transform=small");
  for (const char* key : {"urlPreview", "previewUrl", "url"}) {
    const Dictionary record{
        {key, thumbnail.text()}, {"previewMimetype", "image/png"}, {"previewHeight", "3"}, {"previewWidth", 4}};
    EXPECT_EQ(attachment(record)->previewProperties(),
              (Dictionary{{kQVContentType, "image/png"},
                          {kQVURL, thumbnail},
                          {kQVIsThumbnail, true},
                          {kQVDimensions, Dictionary{{kQVImageHeight, 3}, {kQVImageWidth, 4}}}}));
  }
  EXPECT_EQ(attachment({{"url", "http://x.example/p"}, {"previewWidth", 4}})->previewProperties(),
            (Dictionary{{kQVURL, *URL::parse("http://x.example/p")}, {kQVIsThumbnail, false}}));
}

TEST_F(CommentValues, AnAttachmentIsFetchedFromWhereTheServiceSays) {
  const struct {
    const char* reported;
    const char* resource;
    const char* url;
  } rows[] = {
      {"/f/a.jpg", "/Web/Sites/blog/entry.html", "http://web.orvane.example/alice/blog/entry.html/f/a.jpg"},
      {"/f/a%20b.jpg?x=1", "/Documents/x y", "http://web.orvane.example/alice/Documents/x%20y/f/a%20b.jpg?x=1"},
      {"/f", "/Web/Sites2/x", "http://web.orvane.example/alice/Web/Sites2/x/f"},
      {"https://x.example/a%20b%2Fc%25?q=%26", "/a", "https://x.example/a%20b%2Fc%25?q=%26"},
      {"https://x.example:8443/a", "/a", "https://x.example:8443/a"},
      {"http.elsewhere.example/a", "/a", "http://web.orvane.example/http.elsewhere.example/a"},
  };
  server.otherwise(Reply(200, "picture"));
  for (const auto& row : rows) {
    const auto file = attachment({{"urlDownload", row.reported}, {"urlPreview", row.reported}}, row.resource);
    EXPECT_EQ(file->fileURL()->text(), row.url);
    EXPECT_EQ(finishedIn(true, *disk, [&] { return file->fileContents(); })->result(), Data("picture"));
    EXPECT_EQ(server.lastRequest().url(), row.url);
    EXPECT_EQ(finishedIn(false, *disk, [&] { return file->previewFileContents(); })->result(), Data("picture"));
    EXPECT_EQ(server.lastRequest().url(), row.url);
  }

  server.otherwise(Reply(404, "Gone"));
  const auto gone = finishedIn(true, *disk, [&] { return attachment({{"urlDownload", "/f"}})->fileContents(); });
  EXPECT_EQ(gone->errorType(), kQVErrorNotFound);
  EXPECT_EQ(gone->result(), Value());
}

TEST_F(CommentValues, OnlyTheServicesHostsGetThePasswordAndOnlyThePresentOne) {
  protectFiles();
  const auto fetch = [&](const char* host) {
    return attachment({{"urlDownload", concat("http://", host, "/files/a")}})->fileContents()->isSuccessful();
  };
  EXPECT_FALSE(fetch("elsewhere.example"));
  EXPECT_TRUE(fetch("talk.example"));
  EXPECT_TRUE(fetch("web.orvane.example"));

  account->_setPassword("changed");
  EXPECT_TRUE(fetch("web.orvane.example"));
  EXPECT_EQ(server.lastRequest().header("Authorization"), "Basic YWxpY2U6Y2hhbmdlZA==");

  const URL url = *URL::parse("http://web.orvane.example/");
  const auto session = attachment({})->_sessionForURL(url);
  QVAttachment bobs;
  bobs._setCredentials(QVAccount::accountWithName("bob", "changed", "TEST"));
  EXPECT_EQ(bobs._sessionForURL(url)->username(), "bob");
  EXPECT_EQ(attachment({})->_sessionForURL(url), session);
}

TEST_F(CommentValues, AnAttachmentFollowsItsStoreUntilItHasASettingOfItsOwn) {
  const auto inherited = CountingDelegate::of(*disk);
  const auto file = attachment({});
  EXPECT_EQ(file->transactionDelegate(), inherited);
  file->setIsSynchronous(true);
  EXPECT_TRUE(file->isSynchronous());
  EXPECT_EQ(file->transactionDelegate(), nullptr);

  disk->setIsSynchronous(true);
  EXPECT_EQ(attachment({})->transactionDelegate(), nullptr);
  const auto own = CountingDelegate::of(*file);
  EXPECT_FALSE(file->isSynchronous());
  EXPECT_EQ(file->transactionDelegate(), own);
}

}  // namespace
}  // namespace orvane::test
