/*
 * Exercises the path-based file calls of a disk session, where source and destination may each be
 * local or remote, first on Apache and then against scripted replies. Results are compared as
 * whole trees, so one equality shows missing, extra and altered entries together. The scripted
 * tests fix which requests go out and in what order, and they require a refused or broken transfer
 * to leave nothing half done at its destination or in the temporary folder.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "src/ServiceRequests/QVDataFromFile.h"
#include "tests/harness/DiskFixtures.h"

namespace orvane::test {
namespace {

using testing::IsEmpty;
using testing::Optional;
using testing::UnorderedElementsAre;

/// Each file's contents, and none for each folder.
using Tree = std::map<std::string, std::optional<std::string>>;

// Keys are relative to `folder`, and a folder's value differs from that of an empty file. A folder
// "d" holding "x" with the text "1" gives {"d": none, "d/x": "1"}, while an empty file has the
// value "".
Tree treeAt(const std::string& folder) {
  Tree tree;
  for (const std::string& path : enumerateTree(folder)) {
    const std::string whole = appendingPathComponent(folder, path);
    tree[path] = isFolder(whole) ? std::nullopt : readFile(whole);
  }
  return tree;
}

/// What the library has in the temporary folder.
std::vector<std::string> temporaryItems() {
  std::vector<std::string> items;
  for (const auto& entry : std::filesystem::directory_iterator(kTemporaryFolder)) {
    // The temporary folder is shared with other programs, so entries count by the prefix of their
    // own name, not of the whole path.
    if (entry.path().filename().native().starts_with(_tempFilePrefix())) items.push_back(entry.path());
  }
  return items;
}

std::string folderResponse(std::string_view href) {
  return propertiesResponse(href, "<D:resourcetype><D:collection/></D:resourcetype>");
}

// The display name goes into the XML as it is, so percent escapes reach the session undecoded.
std::string fileResponse(std::string_view href, std::string_view displayName) {
  return propertiesResponse(href, concat("<D:resourcetype/><D:displayname>", displayName, "</D:displayname>"));
}

class FileManagerOnApache : public ApacheDisk {
 protected:
  TemporaryFolder local;
};

class FileManager : public ScriptedDisk {
 protected:
  /// Downloads the folder "/d", whose listing is `listing`, to "d" in the local folder.
  bool download(const Reply& listing) {
    // Two replies wait for the same method and path, so their order matters: the first tells that
    // "/d" is a folder, the second is the listing under test.
    server.enqueue({"PROPFIND", "/alice/d"}, multiStatusReply(folderResponse("/alice/d/")));
    server.enqueue({"PROPFIND", "/alice/d"}, listing);
    return disk->copyPath("/d", local.path("d"));
  }

  // The folder's own entry comes first. A listing without it is refused, so the tests below could
  // not blame `members` for a failure.
  static Reply listingOf(const std::string& members) { return multiStatusReply(folderResponse("/alice/d/") + members); }

  TemporaryFolder local;
};

TEST_F(FileManagerOnApache, WritesReadsListsAndRemovesInAnyMode) {
  // The calls below hand back finished results, and each step builds on the one before, so they
  // have to wait even when the session is asynchronous.
  disk->setIsSynchronous(false);
  EXPECT_TRUE(disk->createDirectoryAtPath("/Documents/d"));
  EXPECT_FALSE(disk->createDirectoryAtPath("/Documents/d"));
  // An empty folder gives no list here, whereas `_detailedContentsAtPath` gives an empty Array for
  // one.
  EXPECT_EQ(disk->directoryContentsAtPath("/Documents/d"), std::nullopt);
  EXPECT_TRUE(disk->createFileAtPath("/Documents/d/a b", Data("text")));
  EXPECT_TRUE(disk->createFileAtPath("/Documents/d/.empty", Data()));
  EXPECT_THAT(disk->directoryContentsAtPath("/Documents/d"), Optional(UnorderedElementsAre("a b", ".empty")));
  EXPECT_EQ(disk->contentsAtPath("/Documents/d/a b").value().view(), "text");
  EXPECT_EQ(disk->contentsAtPath("/Documents/d/.empty").value().view(), "");
  EXPECT_FALSE(disk->contentsAtPath("/Documents/missing"));

  // Starts as true so that the first check proves the call writes false for a file. After the
  // removal it has to turn from true to false again, even though nothing is found.
  bool isDirectory = true;
  EXPECT_TRUE(disk->fileExistsAtPath("/Documents/d/a b", &isDirectory) && !isDirectory);
  EXPECT_TRUE(disk->fileExistsAtPath("/Documents/d", &isDirectory) && isDirectory);
  EXPECT_TRUE(disk->removeFileAtPath("/Documents/d"));
  EXPECT_FALSE(disk->fileExistsAtPath("/Documents/d", &isDirectory) || isDirectory);
}

TEST_F(FileManagerOnApache, TreeGoesUpAndComesBackIdentical) {
  // The names break careless encoding. "%41" stands beside "A", so decoding once too often would
  // merge two files, and "%2F/%2e%2e/deep" would turn into a path that climbs. "\xFF" is not valid
  // UTF-8.
  for (const char* name : {"a b", "&<>\"'#%?+;=", "%41", "A", "100%", "Grüße 日本", ".hidden", "%2F/%2e%2e/deep", " x ",
                           "line\nbreak", "back\\slash", "not\xFFtext"}) {
    // Each file holds its own name, so two files that change places show up in the comparison.
    local.write(concat("tree/", name), name);
  }
  local.write("tree/empty", "");
  local.write("tree/large", std::string(3'000'000, 'x'));
  // Folders without files would vanish if the transfer followed files alone.
  createFolders(local.path("tree/hollow/within"));
  const Tree original = treeAt(local.path("tree"));

  ASSERT_TRUE(disk->movePath(local.path("tree/"), "/Documents/t%41"));
  EXPECT_EQ(treeAt(apache.localPath("/alice/Documents/t%41")), original);
  // A move between the two sides leaves its source where it was. The loop below depends on the
  // same rule when it moves one remote tree twice.
  EXPECT_EQ(treeAt(local.path("tree")), original);

  // On Linux this is usually a file system of its own, which a plain rename from the temporary
  // folder cannot reach, so the second destination needs another way in.
  const TemporaryFolder elsewhere("/dev/shm");
  for (const std::string& destination : {local.path("back"), elsewhere.path("back")}) {
    ASSERT_TRUE(disk->movePath("/Documents/t%41", destination));
    EXPECT_EQ(treeAt(destination), original);
  }
  EXPECT_THAT(temporaryItems(), IsEmpty());
}

TEST_F(FileManagerOnApache, CopiesAndMovesOnEverySideWithoutReplacing) {
  const std::string first = local.write("first", "1");
  const std::string other = local.write("other", "2");
  // The chain covers all four pairings of local and remote. Copies keep their source and moves
  // within one side take it away, so "/Documents/b" and the local "e" are gone at the end.
  EXPECT_TRUE(disk->copyPath(first, "/Documents/a"));
  EXPECT_TRUE(disk->copyPath("/Documents/a", "/Documents/b"));
  EXPECT_TRUE(disk->movePath("/Documents/b", "/Documents/c"));
  EXPECT_TRUE(disk->copyPath("/Documents/c", local.path("d")));
  EXPECT_TRUE(disk->copyPath(local.path("d"), local.path("e")));
  EXPECT_TRUE(disk->movePath(local.path("e"), local.path("f")));
  apache.write("/alice/Documents/other", "2");

  // Two sources and two taken destinations make four pairs, each tried as a copy and as a move.
  for (const std::string& source : {first, std::string("/Documents/a")}) {
    for (const std::string& taken : {other, std::string("/Documents/other")}) {
      EXPECT_FALSE(disk->copyPath(source, taken) || disk->movePath(source, taken)) << source << " to " << taken;
    }
  }
  // "first" and "a" are still there, so a refused move has not removed its source, and both files
  // named "other" keep their "2".
  EXPECT_EQ(treeAt(local.path()), (Tree{{"first", "1"}, {"d", "1"}, {"f", "1"}, {"other", "2"}}));
  EXPECT_EQ(treeAt(apache.localPath("/alice/Documents")), (Tree{{"a", "1"}, {"c", "1"}, {"other", "2"}}));
}

TEST_F(FileManager, UploadNeedsA404AndRemovesOnlyWhatItMade) {
  const std::string file = local.write("tree/a", "1");
  const std::string tree = local.path("tree");
  local.write("tree/b", "2");
  local.write("tree/c", "3");
  // Replies are used in order. In the longest row, 404 frees the destination, 201 makes the
  // folder, 201 accepts one file, 403 refuses the next and 204 answers the clean-up; the third
  // file is not sent. After 405, 423 or 302 nothing is deleted, as the upload made nothing there,
  // while 507 on a single file is followed by a DELETE.
  const struct {
    std::string source;
    std::vector<int> statuses;
    std::vector<std::string> methods;
  } cases[] = {
      {tree, {500}, {"PROPFIND"}},
      {tree, {403}, {"PROPFIND"}},
      {tree, {404, 405}, {"PROPFIND", "MKCOL"}},
      {tree, {404, 201, 201, 403, 204}, {"PROPFIND", "MKCOL", "PUT", "PUT", "DELETE"}},
      {file, {404, 423}, {"PROPFIND", "PUT"}},
      {file, {404, 302}, {"PROPFIND", "PUT"}},
      {file, {404, 507, 204}, {"PROPFIND", "PUT", "DELETE"}},
  };
  for (const auto& row : cases) {
    server.forgetRequests();
    // Each row has as many statuses as methods, so no reply is left over for the next row.
    for (const int status : row.statuses) server.enqueue(Reply(status));
    EXPECT_FALSE(disk->copyPath(row.source, "/Documents/t"));
    std::vector<std::string> methods;
    for (const Request& request : server.requests()) methods.push_back(request.method);
    EXPECT_EQ(methods, row.methods);
    // The clean-up deletes the top of the tree in one request instead of going through its
    // members.
    EXPECT_EQ(server.lastRequest().path, "/alice/Documents/t");
  }
}

TEST_F(FileManager, ATrailingSlashDoesNotHideAFileFromAnUpload) {
  server.on({"PROPFIND", "/alice/Documents/t"}, multiStatusReply(fileResponse("/alice/Documents/t", "t")));
  // A PUT would succeed, so the refusal can come from the PROPFIND answer alone.
  server.on({"PUT"}, Reply(204));
  EXPECT_FALSE(disk->copyPath(local.write("file", "text"), "/Documents/t/"));
  EXPECT_THAT(server.requests({"PUT"}), IsEmpty());
}

TEST_F(FileManager, UploadSendsNothingOfATreeThatTheDiskCannotHold) {
  // Both would be accepted, so their absence shows that the whole tree is examined before any of
  // it is sent.
  server.on({"PUT"}, Reply(201));
  server.on({"MKCOL"}, Reply(201));
  const std::string file = local.write("file", "text");
  for (const char* folder : {"pipe", "device", "dangling", "loop", "linked"}) createFolder(local.path(folder));
  // Opening a pipe that has no writer blocks, and reading "/dev/zero" does not end, so an upload
  // that opened either would hang the test.
  ASSERT_EQ(mkfifo(local.path("pipe/x").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", local.path("device/x"));
  std::filesystem::create_symlink("nowhere", local.path("dangling/x"));
  // The link points at its own folder, so a walk that followed it would go on through
  // "loop/x/x/x".
  std::filesystem::create_symlink(".", local.path("loop/x"));
  std::filesystem::create_symlink(file, local.path("linked/x"));
  local.write("query/a?wsc=b", "would land on 'a'");

  for (const char* source : {"pipe", "pipe/x", "device", "device/x", "dangling", "loop", "query"}) {
    EXPECT_FALSE(disk->copyPath(local.path(source), "/Documents/t")) << source;
  }
  // This holds for an empty list as well. It has to stand before the next upload, which does send
  // more than a PROPFIND.
  EXPECT_THAT(server.requestLines(), testing::Each("PROPFIND /alice/Documents/t"));
  // A link to a regular file is followed, and the contents of its target are sent.
  EXPECT_TRUE(disk->copyPath(local.path("linked"), "/Documents/t"));
  EXPECT_EQ(server.lastRequest().body, "text");
}

TEST_F(FileManager, DownloadGathersMembersUnderTheirDisplayNamesInAPrivateFolder) {
  server.on({"GET"}, [](const Request& request) {
    // Runs while the download is under way, the one moment at which the gathering folder can be
    // seen. `at(0)` throws if there is none.
    EXPECT_EQ(std::filesystem::status(temporaryItems().at(0)).permissions(), std::filesystem::perms::owner_all);
    return Reply(200, request.path);
  });
  // The server answers with the request's path, which ties each local name to the URL it came
  // from. "%41" stays as it is, "a%20b" comes down as "a b", and "Title" replaces the "17" of its
  // href.
  ASSERT_TRUE(download(listingOf(fileResponse("/alice/d/%2541", "%41") + fileResponse("/alice/d/A", "A") +
                                 fileResponse("/alice/d/a%20b", "a%20b") + fileResponse("/alice/d/17", "Title"))));
  EXPECT_EQ(
      treeAt(local.path("d")),
      (Tree{{"%41", "/alice/d/%2541"}, {"A", "/alice/d/A"}, {"a b", "/alice/d/a%20b"}, {"Title", "/alice/d/17"}}));
}

TEST_F(FileManager, DownloadIsWholeOrAbsent) {
  server.on({"GET"}, Reply(200, "text"));
  server.on({"GET", "/alice/d/cut"}, Reply(200, "text").cutAfter(2));
  server.on({"GET", "/alice/d/forbidden"}, Reply(403, "text"));
  // With neither a length nor chunks, the close ends the body, so "tex" looks complete. Only the
  // listed length of 4 gives the loss away.
  server.on({"GET", "/alice/d/unframed"}, Reply::raw("HTTP/1.1 200 OK\r\n\r\ntex"));
  // The number has twenty digits and exceeds the largest 64-bit value, about 1.8e19. The listing
  // says 3, which fits "tex", so the header alone has to cause the refusal.
  server.on({"GET", "/alice/d/overlong"},
            Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\ntex"));
  // Each of these folders lists another one inside itself, so the descent has no natural end.
  server.on({"PROPFIND", "/alice/d/loop*"}, [](const Request& request) {
    return multiStatusReply(folderResponse(request.path) + folderResponse(request.path + "/loop"));
  });

  std::vector<Reply> listings{Reply(500), Reply(200), Reply::xml(207, "<html/>"), Reply::xml(207, "<cut"),
                              multiStatusReply(statusResponse("/alice/d/", 403))};
  const auto listedWithLength = [](std::string_view href, int length) {
    return propertiesResponse(href, concat("<D:getcontentlength>", length, "</D:getcontentlength>"));
  };
  // Stands in front of each bad member, so a failing download already has sound files to discard.
  // "sized" states 4, the length of "text".
  const std::string good = fileResponse("/alice/d/good", "good") + listedWithLength("/alice/d/sized", 4);
  // Leads back into the local folder, where `treeAt` would find a stray file. If that folder is
  // "/tmp/abc", then "/tmp/abc/d/../../abc/escaped" is "/tmp/abc/escaped".
  const std::string escape = concat("../..", local.path().substr(local.path().rfind('/')), "/escaped");
  // The last name is sound in itself but is already taken by another member of the listing.
  for (const char* name : {"", ".", "..", escape.c_str(), "a%2Fb", "a%00b", "good"}) {
    listings.push_back(listingOf(good + fileResponse("/alice/d/x", name)));
  }
  // No display name is given, so the href has to supply one: "..%2Fx" decodes to "../x", and "%zz"
  // is no valid escape.
  for (const char* href : {"/alice/d/cut", "/alice/d/forbidden", "/alice/d/..%2Fx", "/alice/d/%2e%2e", "%zz"}) {
    listings.push_back(listingOf(good + propertiesResponse(href, "<D:resourcetype/>")));
  }
  // The three bodies are 3, 3 and 4 bytes long, against listed lengths of 4, 3 and 5.
  for (const auto& [href, length] : {std::pair("/alice/d/unframed", 4), {"/alice/d/overlong", 3}, {"/alice/d/x", 5}}) {
    listings.push_back(listingOf(good + listedWithLength(href, length)));
  }
  // The last one lists the folder as a member of itself.
  for (const char* href : {"/alice/d/unlisted/", "/alice/d/loop/", "/alice/d/"}) {
    listings.push_back(listingOf(good + folderResponse(href)));
  }

  for (const Reply& listing : listings) {
    SCOPED_TRACE(&listing - listings.data());
    EXPECT_FALSE(download(listing));
    // Stops at the first leftover, since an existing "d" would make the later downloads fail for
    // another reason.
    ASSERT_THAT(treeAt(local.path()), IsEmpty());
    EXPECT_THAT(temporaryItems(), IsEmpty());
  }
  // The shared members alone do come down, so each failure above is due to what was added to them.
  EXPECT_TRUE(download(listingOf(good)));
}

TEST_F(FileManager, ASingleFileComesDownOnlyAsLongAsItsPropertiesSay) {
  // Without a length of its own, a body that ends early is framed by the close alone.
  const std::string half(500'000, 'x');
  server.on({"PROPFIND", "/alice/f"},
            multiStatusReply(propertiesResponse("/alice/f", "<D:getcontentlength>1000000</D:getcontentlength>")));
  for (const bool isSynchronous : {true, false}) {
    SCOPED_TRACE(isSynchronous);
    disk->setIsSynchronous(isSynchronous);
    server.on({"GET", "/alice/f"}, Reply::raw("HTTP/1.0 200 OK\r\n\r\n" + half));
    EXPECT_FALSE(disk->copyPath("/f", local.path("f")));
    EXPECT_FALSE(fileExists(local.path("f")));
    EXPECT_THAT(temporaryItems(), IsEmpty());
    // Destinations are not replaced, so a leftover from a failed check would also spoil the copy
    // that follows.
    removeTree(local.path("f"));

    server.on({"GET", "/alice/f"}, Reply::raw("HTTP/1.0 200 OK\r\n\r\n" + half + half));
    EXPECT_TRUE(disk->copyPath("/f", local.path("f")));
    // Compared inside EXPECT_TRUE so that a mismatch does not print a million characters.
    EXPECT_TRUE(readFile(local.path("f")) == half + half);
    removeTree(local.path("f"));
  }
}

TEST_F(FileManager, AListingOfAnotherTreeIsNoEmptyFolder) {
  // "/alice/d/" is asked for. A proxy may answer with the paths of the server's own root.
  for (const bool isSynchronous : {true, false}) {
    SCOPED_TRACE(isSynchronous);
    disk->setIsSynchronous(isSynchronous);
    // "/alice/dd/" shares its beginning with "/alice/d", so comparing prefixes without regard to
    // the slash would accept it.
    for (const char* href : {"/d/", "/alice/", "/alice/dd/", "http://127.0.0.1/d/"}) {
      SCOPED_TRACE(href);
      server.enqueue({"PROPFIND", "/alice/d"}, multiStatusReply(folderResponse(href)));
      EXPECT_EQ(disk->_detailedContentsAtPath("/d"), std::nullopt);
      EXPECT_FALSE(download(multiStatusReply(folderResponse(href))));
      EXPECT_THAT(treeAt(local.path()), IsEmpty());
      removeTree(local.path("d"));
    }
    // The same folder written in other ways: without the slash, and as a URL whose host differs
    // and whose "%64" decodes to "d".
    for (const char* href : {"/alice/d", "http://elsewhere/alice/%64/"}) {
      SCOPED_TRACE(href);
      server.enqueue({"PROPFIND", "/alice/d"}, multiStatusReply(folderResponse(href)));
      EXPECT_EQ(disk->_detailedContentsAtPath("/d"), Array());
      EXPECT_TRUE(download(multiStatusReply(folderResponse(href))));
      EXPECT_EQ(treeAt(local.path()), (Tree{{"d", std::nullopt}}));
      removeTree(local.path("d"));
    }
  }
}

}  // namespace
}  // namespace orvane::test
