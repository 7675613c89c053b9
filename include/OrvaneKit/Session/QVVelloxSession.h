#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/Accounts/CredentialsReference.h>
#include <OrvaneKit/ServiceRequests/QVByteRange.h>
#include <OrvaneKit/ServiceRequests/ResourceKeys.h>
#include <OrvaneKit/Session/QVSecurity.h>
#include <OrvaneKit/Session/ServiceKeys.h>
#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane {

class OrvaneKitDAVRequest;
class OrvaneKitDAVSession;
class QVComment;
class QVCommentStore;
class QVConfig;
class QVTrackingCache;
struct ByteBounds;

/// What `validateAccess` answers for credentials that the service accepts. Any other answer is an error type.
inline constexpr int kQVCredentialsValid = 1;

/// The trust group that `_setAddTrustHeader` names to the service.
inline constexpr char kQVXkappsTrustGroup[] = "XKAPPS";

/// One member's access to one owner's online disk.
///
///     auto account = QVMemberAccount::accountWithName("alice", password, "DEMO");
///     auto disk = QVVelloxSession::velloxSessionWithAccount(account);
///     disk->setIsSynchronous(true);
///     if (!disk->putData(Data("hello"), "/Documents/hello.txt")->isSuccessful()) …
///
/// Paths are those of the owner's disk, unescaped, with or without the leading "/". Calls run in the session's mode
/// unless their comment says that they block, and a failure is a failed transaction, not an exception. Any thread may
/// call a session; transactions that are under way keep alive whatever they need of it.
class ORVANE_EXPORT QVVelloxSession final : public QVTransactionGenerator,
                                            public QVSecurity,
                                            public std::enable_shared_from_this<QVVelloxSession> {
 public:
  using Credentials = std::shared_ptr<QVCredential>;
  using DAVSession = std::shared_ptr<OrvaneKitDAVSession>;
  using Operation = std::shared_ptr<OrvaneKitTQOperation>;
  using Texts = std::vector<std::string>;

  // ---- Making a session. Nothing is sent. Each answers null without credentials or a usable endpoint. ----

  /// For the disk of `owner`, or else of the credentials' managed name, at the credentials' disk URL or else on the
  /// service's publishing host.
  static std::shared_ptr<QVVelloxSession> velloxSessionWithCredentials(Credentials credentials, std::string owner = {});
  static std::shared_ptr<QVVelloxSession> velloxSessionWithAccount(Credentials account);

  static std::shared_ptr<QVVelloxSession> _velloxSessionWithCredentials(Credentials credentials, std::string owner,
                                                                        std::string host, int port, std::string scheme);
  static std::shared_ptr<QVVelloxSession> _velloxSessionWithAccount(Credentials account, std::string host, int port,
                                                                    std::string scheme);
  ~QVVelloxSession() override;

  Credentials credentials() const { return _credentials.get(); }
  Credentials account() const { return credentials(); }
  std::string owner() const;

  /// The comment store gets both as well, and hands them on to attachments.
  void setIsSynchronous(bool isSynchronous) override;
  void setTransactionDelegate(std::weak_ptr<QVTransactionDelegate> delegate) override;

  std::shared_ptr<QVTransactionDelegate> delegate() const { return transactionDelegate(); }
  void setDelegate(std::weak_ptr<QVTransactionDelegate> delegate) { setTransactionDelegate(std::move(delegate)); }

  /// Blocks while it tries the credentials on the owner's Documents folder, and then as the user "public" on the
  /// Public folder. Answers `kQVCredentialsValid`, `kQVErrorNotAuthorized`, `kQVErrorNetwork` (when neither lets it in
  /// and the try on Documents got no HTTP status) or `kQVErrorGeneral` (also when only Public was tried, as without a
  /// password, and it failed).
  /// A session does the same by itself before its first request, and goes on as "public" when only that succeeds.
  int validateAccess();

  // ---- Reading and writing resources. ----

  /// The result is the resource's `Data`. A large one lies in a temporary file, mapped, for as long as somebody holds
  /// it. A resource that has not changed since the date is a success with the status 304 and empty data.
  ///
  /// A range comes with the status 206, which is a success only when its "Content-Range" begins at the range's first
  /// byte and ends at its last (or before that, where the complete length it gives says that the resource ends there,
  /// or where it gives "*" for a length that the server does not know), and the body holds exactly those bytes. A
  /// server that ignores the range sends everything, with 200: that is a success only when the whole resource lies
  /// within the range from its start. Any other answer to a range fails with
  /// ("DAVErrorDomain", 30). A range that is empty or too large is logged, and the answer is null.
  QVTransactionRef getDataAtPath(std::string_view path, std::optional<Date> ifModifiedSince = std::nullopt,
                                 std::optional<QVByteRange> byteRange = std::nullopt);

  /// The same with further headers, and with a query whose names and values are escaped here.
  QVTransactionRef getDataAtPath(std::string_view path, const Dictionary& headers, const Dictionary& queryParameters);

  /// Makes or replaces a resource, in a collection that exists; there is no result. The token of a lock that this
  /// process holds on the path, or above it, is sent along.
  ///
  /// With bounds, only the bytes from `rangeStart` to `rangeEnd` are replaced, as by the next call. Equal bounds are no
  /// range, unless they lie above 0 and the data is one byte.
  QVTransactionRef putData(const Data& data, std::string_view path, const Dictionary& headers = {},
                           std::uint64_t rangeStart = 0, std::uint64_t rangeEnd = 0);

  /// Replaces only that range. One that is empty, too large or not as long as the data is logged, and the answer is
  /// null.
  QVTransactionRef putData(const Data& data, std::string_view path, QVByteRange byteRange,
                           const Dictionary& headers = {});

  /// Like `putData`, with a file that is read while it is sent. Throws `InvalidArgumentException` unless `localPath`
  /// leads to a regular file.
  QVTransactionRef putLocalFileAtPath(const std::string& localPath, std::string_view path,
                                      const Dictionary& headers = {});

  /// Has the server store the contents of one resource as those of another.
  QVTransactionRef putResourceAtPath(std::string_view sourcePath, std::string_view destinationPath);

  /// These make a resource by the service's own method, without a lock token. The properties are not sent. A local path
  /// that leads to no regular file is logged, and the answer is null.
  QVTransactionRef _uploadData(const Data& data, std::string_view path, const Dictionary& props,
                               const Dictionary& headers = {});
  QVTransactionRef _uploadLocalFileAtPath(const std::string& localPath, std::string_view path, const Dictionary& props,
                                          const Dictionary& headers = {});
  QVTransactionRef _createCollectionAtPath(std::string_view path, const Dictionary& props);

  /// The result is the reply's body as `Data`, or none when it is empty.
  QVTransactionRef _postData(const Data& data, std::string_view path, const Dictionary& headers = {});

  // ---- Properties, listings and the quota. ----

  /// The result is a dictionary with `kQVLastModified` and `kQVContentLength`, as far as the resource has them.
  QVTransactionRef basicAttributesAtPath(std::string_view path);

  /// The result is the resource's information, a dictionary that "ResourceKeys.h" describes: its path, name, length,
  /// type, date of change and lock, and whether it is a collection.
  QVTransactionRef extendedAttributesAtPath(std::string_view path);

  /// The result is an array with that information for each member, hidden ones too, in the server's order. A reply
  /// that names neither the collection nor a path in it, as one of another tree does, fails in
  /// `OrvaneKitDAVErrorDomain` with `kDAVErrorGeneral`, as one that names nothing does.
  QVTransactionRef listCollectionAtPath(std::string_view path);

  /// The result is a dictionary with `kQVVelloxQuotaInBytes` and `kQVVelloxSpaceUsedInBytes`. Fails when the server
  /// tells neither.
  QVTransactionRef quotaAttributes();

  // The next four log a name that is no XML name, or a value that XML cannot carry, and answer null.

  /// The resource's information, as far as the properties of these full names give it.
  QVTransactionRef _attributes(const Array& names, std::string_view path);

  /// Sets properties by their local names in `nameSpace`, by default "DAV:"; the value `kQVRemoveProp` removes one.
  /// Fails when the server refuses any of them.
  QVTransactionRef _issuePropPatchAtPath(std::string_view path, const Dictionary& properties,
                                         std::string_view nameSpace = {});

  /// Asks for the properties of these full names, or for all, down to the depth "0", "1" or "infinity". The result maps
  /// each path to its information, which also has the text of every other property, under its full name. A reply that
  /// names only paths that are neither the resource nor below it fails as a listing of another tree does.
  QVTransactionRef _issuePropFindAtPath(std::string_view path, const std::string& depth,
                                        const std::optional<Array>& properties, bool includingParent = true);

  /// The same for a collection's members, as an array in the server's order.
  QVTransactionRef _listCollectionAtPath(std::string_view path, const std::optional<Array>& properties);

  // ---- Collections, moving, copying and deleting. ----

  // The writes among these send along the tokens of the locks that this process holds on their paths, or above them.

  /// Makes a collection where nothing is. Its parent must exist, unless the server is asked to make the missing ones.
  QVTransactionRef makeCollectionAtPath(std::string_view path, bool includingIntermediateCollections = false);

  /// Both take a collection with all that it holds, and replace whatever is at the destination. Null without a
  /// destination.
  QVTransactionRef moveResourceAtPath(std::string_view sourcePath, std::string_view destinationPath);
  QVTransactionRef copyResourceAtPath(std::string_view sourcePath, std::string_view destinationPath);

  /// The same for paths on the server.
  QVTransactionRef _moveSource(std::string_view sourceURI, std::string_view destinationURI);
  QVTransactionRef _copySource(std::string_view sourceURI, std::string_view destinationURI);

  /// Removes a resource, or a collection with all that it holds. When members stand in the way it fails, and the result
  /// is an array of their paths on the server.
  QVTransactionRef deleteResourceAtPath(std::string_view path);

  /// Blocks. False after any failure, not only when the resource is missing.
  bool resourceExistsAtPath(std::string_view path);

  // The next four may fail for some paths only, with `kQVErrorSomePathsFailed`. The result then maps each of those
  // paths to its details. A status line of one word or none tells of a failure too, whose `kQVHttpStatusCode` is 0. A
  // reply that cannot be read, or that tells of a failure without a path, fails them too.

  /// Has the server unpack an archive into the collection that holds it. The details have `kQVHttpStatusCode`.
  QVTransactionRef unzipArchiveAtPath(std::string_view path);

  /// Has the server lay one tree onto another. The details have `kQVHttpStatusCode`, and `kQVSourceUri` when the server
  /// tells it. Paths that failed only because others did are left out. Null without a target.
  QVTransactionRef overlayResourceAtPath(std::string_view sourcePath, std::string_view targetPath);

  /// Makes many collections, with their missing parents, in one request. The details are an array of dictionaries with
  /// `kQVHttpStatusCode`.
  QVTransactionRef _makeCollectionsAtPaths(const Texts& paths);

  /// Sets properties of many resources in one request. Each path maps to namespaces, and each of those to local names
  /// with their values or `kQVRemoveProp`. The details are as above, with the refused names under `kQVProperties`. A
  /// name that is no XML name, or a value that XML cannot carry, is logged, and the answer is null.
  QVTransactionRef _setPropertiesForResourcesAtPaths(const Dictionary& propertiesForPaths);

  // ---- The disk as a file manager. ----

  // All of these block, whatever the session's mode, and answer false or none after any failure.

  /// Like `makeCollectionAtPath`, `putData`, `deleteResourceAtPath` and `getDataAtPath`.
  bool createDirectoryAtPath(std::string_view path);
  bool createFileAtPath(std::string_view path, const Data& contents);
  bool removeFileAtPath(std::string_view path);
  std::optional<Data> contentsAtPath(std::string_view path);

  /// `isDirectory` may be null; else it is always set.
  bool fileExistsAtPath(std::string_view path) { return resourceExistsAtPath(path); }
  bool fileExistsAtPath(std::string_view path, bool* isDirectory);

  /// The display names of a folder's members, hidden ones too, in the server's order. None for an empty folder as well.
  std::optional<Texts> directoryContentsAtPath(std::string_view path);

  /// The members' information, as `listCollectionAtPath` gives it. None unless all of the listing could be read.
  std::optional<Array> _detailedContentsAtPath(std::string_view path);

  /// The information of what is at `path`, as `extendedAttributesAtPath` gives it. None when nothing is there.
  std::optional<Value> _detailedAttributesAtPath(std::string_view path);

  /// Copies a file, or a folder with all that it holds, to a path where nothing is. Either path may be local or on the
  /// disk: the source is local when the local file system has it, and the destination when the local file system has
  /// what stands before its last "/".
  ///
  ///     disk->copyPath("./Photos", "/Pictures/Photos");  // Uploads.
  ///     disk->copyPath("/Documents", "./Documents");     // Downloads.
  ///
  /// An upload or a download that fails removes what it has made. An upload follows symbolic links to files; a folder
  /// that holds any other link, a pipe or a device is not sent at all. A download is gathered in "/tmp", and fails for
  /// names that cannot be local ones, for folders that are nested hundreds of levels deep, and for a file whose body is
  /// not as long as the disk's properties or listing said.
  bool copyPath(const std::string& source, const std::string& destination);

  /// Moves within the disk or within the local file system. Between the two it copies and leaves the source in place,
  /// since the side of a path is only a guess.
  bool movePath(const std::string& source, const std::string& destination);

  // ---- Access control. ----

  /// `QVSecurity` describes these. The first of them replaces an entity's own access list, and the second changes it
  /// for some principals only.
  QVTransactionRef setAccess(const Value& access, std::string_view entity) override;
  QVTransactionRef setAccess(const Value& privileges, std::string_view entity, const Texts& principals) override;
  QVTransactionRef resetAccessToChildrenOfEntity(std::string_view entity) override;
  QVTransactionRef accessToEntity(std::string_view entity) override;
  QVTransactionRef accessToEntity(std::string_view entity, std::string_view principal) override;
  QVTransactionRef accessToEntity(std::string_view entity, const Texts& principals) override;

  /// Sends nothing and answers null; `accessToEntity` tells what a principal may do.
  QVTransactionRef effectiveAccessToEntity(std::string_view /*entity*/, std::string_view /*principal*/) { return {}; }

  // ---- Locks. ----

  /// The seconds for which a lock is asked when a call names none; at first 300.
  double defaultLockDuration() const { return _lockDuration; }
  void setDefaultLockDuration(double seconds) { _lockDuration = seconds; }

  /// Takes an exclusive lock on a resource and all below it. The result is a dictionary with `kQVLockToken` and the
  /// `kQVLockTimeout` that the server has granted. Until that is over, the writes of this process carry the token; they
  /// do not for a lock without an end, whose time-out is not above 0. When the locks of members stand in the way it
  /// fails, and the result is an array of their paths on the server. An answer that is no lock document, such as a
  /// log-in page, fails it in `OrvaneKitDAVErrorDomain` with `kDAVErrorGeneral`, as it does a refresh. It is dispatched
  /// even when auto-dispatch is off.
  ///
  /// For a path that is tracked, or has a tracked one under it, it may block for `QVConfig`, and it goes on to fetch
  /// the changes. It succeeds even when that fails. An abort does not give up a lock that has been granted; unlocking
  /// does.
  QVTransactionRef lockResourceAtPath(std::string_view path, std::optional<double> duration = std::nullopt);

  /// The same in the name of `owner`. Null for one that XML cannot carry.
  QVTransactionRef _lockResourceAtPath(std::string_view path, double duration, std::optional<std::string> owner);

  /// Prolong a lock, with the same result, and give it up, with none. When the process has no token for that very path,
  /// both block while they ask the server for it, and fail with `kQVErrorGeneral` when they get none.
  QVTransactionRef relockResourceAtPath(std::string_view path, std::optional<double> duration = std::nullopt);
  QVTransactionRef unlockResourceAtPath(std::string_view path);

  // ---- Change tracking. ----
  //
  // A store on this computer remembers the resources under the tracked paths, from one run to the next, and keeps each
  // change that it learns of until the application acknowledges it.
  //
  //     disk->setTrackedPaths({"/Documents"});
  //     disk->lockResourceAtPath("/Documents");
  //     const Value changes = disk->changesForTrackedPaths()->result();
  //     for (const Value& change : changes.asArray()) receipts.push_back(change[kQVChangeReceipt].asString());
  //     disk->acknowledgeChangeReceipts(receipts);
  //     disk->putData(Data("hello"), "/Documents/hello.txt");
  //
  // A write at or under a tracked path fails at once, and sends nothing: with `kQVErrorLockRequired` unless the process
  // holds a lock on the path or above it, and with `kQVErrorUnacknowledgedChanges` while a change at, above or below it
  // waits. `kQVTruthLockingRequired` and `kQVDoPreventConflicts` turn these tests off. They guard `putData`,
  // `putResourceAtPath`, `makeCollectionAtPath`, moving, copying (whose source needs no lock), deleting, overlaying,
  // `_issuePropPatchAtPath` and adding to the index. No other call is guarded, not even `putLocalFileAtPath` and those
  // of the file manager, nor is a write to a collection above a tracked path.
  //
  // When the store cannot be read or written, the calls below that answer no transaction throw as `QVTrackingCache`
  // describes. Fetching the changes then fails with `kQVErrorGeneral`; so do locking and the guarded writes, whatever
  // their path, when it cannot be read.

  /// Replaces the tracked paths, and forgets what is known under the dropped ones, save what a new path still covers,
  /// itself or through an ancestor: widening or narrowing keeps the resources, changes and removals that stay tracked.
  /// Nothing is sent.
  void setTrackedPaths(const Texts& paths);
  Set trackedPaths() const;

  /// Whether `path` is a tracked path or lies under one.
  bool isTrackingEnabledForResourceAtPath(std::string_view path) const;

  /// Asks the server about every tracked path. The result is an array with a record for each change that has not been
  /// acknowledged, the caller's own too; "TrackingKeys.h" describes them. At first every resource counts as changed.
  /// A path that the server does not find is passed over: what was known under it counts as removed only when the same
  /// call gets a listing of another. A failure leaves the store as it was.
  QVTransactionRef changesForTrackedPaths();

  /// Answers 0, or -1 when a receipt is unknown, as it is once its resource has changed again. The others count even
  /// so.
  int acknowledgeChangeReceipts(const Texts& receipts);

  /// Forget the resources and changes under all tracked paths, or under `paths`. They answer 0, or -1 when there was
  /// nothing to forget for one of the paths.
  int resetLocalHistoryForTrackedPaths();
  int resetLocalHistoryForTrackedPaths(const Texts& paths);

  /// The result is an array of truth entries for any path, tracked or not; "TrackingKeys.h" describes them and the
  /// qualifiers. A collection's location ends in "/". A resource that still has the qualifiers' versions is a success
  /// with the status 304 and no result. It may block for `QVConfig`, and is null when the endpoint there has no host.
  QVTransactionRef versionInfoForResourceAtPath(std::string_view path, const Dictionary& qualifiers = {});

  /// The folder that holds a store for each application, user and owner; at first "$XDG_DATA_HOME/QVTrackingStore/".
  /// A leading "~" is expanded. Neither call touches a store, and none is moved. An empty location throws
  /// `InvalidArgumentException`.
  std::string trackingStoreLocation() const { return _trackingLocation.get(); }
  void setTrackingStoreLocation(std::string_view location);

  /// Headers that make a transfer depend on the GUID and the two versions in either info. One that lacks any of the
  /// three sets no condition.
  static Dictionary _trackingHeadersFromSourceInfo(const Dictionary& sourceInfo, const Dictionary& targetInfo);

  // ---- Comments. ----
  //
  // The first of these calls logs in to the comments service; a login that fails, also the one after the service has
  // ended a session, fails the call with the login's error. The last to let go of the session, its transactions and
  // the attachments that they brought logs out, and blocks while it does. They are dispatched even when auto-dispatch
  // is off. A change carries the token of the lock that the process holds on the resource. A call fails unsent, and
  // logs why, for a text that XML cannot carry and for a property whose key is empty or starts with "/".

  /// The result is an array of shared `QVComment`s: all of the resource's, or those with the identifiers.
  ///
  ///     const Value comments = disk->commentsForResourceAtPath("/Web/Sites/blog/entry.html")->result();
  ///     for (const Value& comment : comments.asArray()) show(comment.asObject<QVComment>()->body());
  QVTransactionRef commentsForResourceAtPath(std::string_view path);
  QVTransactionRef commentsWithIdentifiers(Texts identifiers, std::string_view path);

  /// The result is the shared `QVComment`. Fails with `kQVErrorNotFound` when there is none.
  QVTransactionRef commentWithIdentifier(std::string identifier, std::string_view path);

  /// Publishes the comment as it is at the time of the call, without its attachments.
  QVTransactionRef publishComment(const QVComment& comment, std::string_view path);

  /// Remove all of the resource's comments, or those with the identifiers.
  QVTransactionRef removeCommentsForResourceAtPath(std::string_view path);
  QVTransactionRef removeCommentsWithIdentifiers(Texts identifiers, std::string_view path);
  QVTransactionRef removeCommentWithIdentifier(std::string identifier, std::string_view path);

  /// The result is a dictionary with the keys of "CommentKeys.h"; it is empty for a resource that has none.
  QVTransactionRef commentPropertiesForResourceAtPath(std::string_view path);

  /// Under a key of the application's own, only a text is stored.
  QVTransactionRef setCommentProperties(Dictionary properties, std::string_view path);

  /// The same for many resources, in batches, with the first path's lock token for all. When only some are written, it
  /// fails with `kQVErrorSomePathsFailed`, and the result holds the details of the others.
  QVTransactionRef setCommentProperties(Dictionary properties, Texts paths);

  /// The result is a tag for the present state of the comments of this application, or of another.
  QVTransactionRef changeTagForComments();
  QVTransactionRef changeTagForCommentsWithApplicationIdentifier(std::string identifier);

  /// The result maps paths to arrays with a record, which holds `kQVCommentIdentifier`, for each comment that has
  /// changed since the tag was given. The service is not told the application. Null without a tag.
  QVTransactionRef commentIdentifiersSinceChangeTag(Value changeTag, Texts paths,
                                                    std::string_view applicationIdentifier = {});

  // ---- The search index. ----
  //
  // A call for one path fails with that path's error type. One for many sends them in batches; when only some succeed,
  // it fails with `kQVErrorSomePathsFailed`, and the result holds the details of the others.

  /// Add resources to the index, with the attributes of "IndexKeys.h". Both are null, log the reason and send
  /// nothing for a key that is no XML name and for a text that XML cannot carry.
  ///
  ///     disk->indexResourceAtPath("/Web/Sites/trip.html", {{kQVTitle, "Our trip"}, {kQVIndexComments, true}});
  QVTransactionRef indexResourceAtPath(std::string_view path, const Dictionary& attributes = {});
  QVTransactionRef indexResourcesAtPathsWithAttributes(const Dictionary& attributesByPath);

  /// Remove resources, and their comments, from the index.
  QVTransactionRef unindexResourceAtPath(std::string_view path);
  QVTransactionRef unindexResourcesAtPaths(const Texts& paths);

  /// Always null: the index is not read back.
  QVTransactionRef indexedAttributesForResourceAtPath(std::string_view /*path*/) { return nullptr; }
  static Dictionary _indexedAttributesFromProps(const Dictionary& properties) { return properties; }

  // ---- Mobile publishing and the other XML-RPC services. ----
  //
  // "ServiceKeys.h" describes their dictionaries. These calls are dispatched at once, without the check of the
  // credentials. A fault, an unreadable reply and an empty one all fail the transaction. A call is null when it lacks
  // something that it must send (the member's password, a PIN, an info), when a text holds what XML cannot carry or a
  // dictionary a key that is empty or starts with "/", and when its endpoint has no host. Those for PINs, reports and
  // account details may block for `QVConfig` in either mode.

  /// The result of both is a PIN record, whose PIN is a text also where the service gives a number. Resetting a PIN
  /// puts a new one in its place.
  QVTransactionRef createPinForResourceAtPath(std::string_view path, const std::optional<Dictionary>& info);
  QVTransactionRef resetPin(std::string_view pin);

  /// These have no result, and fail with `kQVErrorGeneral` unless the service confirms the change.
  QVTransactionRef reassignPin(std::string_view pin, std::string_view path, const std::optional<Dictionary>& info);
  QVTransactionRef activatePin(std::string_view pin);
  QVTransactionRef deactivatePin(std::string_view pin);

  /// There is no result. The service need not answer: an empty reply will do here.
  QVTransactionRef deletePin(std::string_view pin);

  /// The result is an integer, 0 for a PIN that is not active and 1 for one that is. An answer other than a boolean,
  /// 0 or 1 fails with `kQVErrorGeneral`.
  QVTransactionRef isActivePin(std::string_view pin);

  /// The result maps each of the paths that the service answers for to its PIN record, or else to `Null`. An answer
  /// other than a struct fails with `kQVErrorGeneral`. The call is null without paths.
  QVTransactionRef pinsForResourcesAtPaths(const Texts& paths);

  /// Tells the server what to do before and after it processes a resource. Keys that the library does not know are
  /// passed on; an instruction that is no dictionary, and a path that is no text, are left out. There is no result.
  QVTransactionRef setProcessingInstructions(const Dictionary& instructions, std::string_view path);

  /// Sets the redirects of the member's own disk. One that lacks `kQVSourcePath` or `kQVDestinationPath` is left out.
  QVTransactionRef _setRedirectInfo(const Array& redirects);

  QVTransactionRef _sendReportingInfo(const Value& info);

  /// The results are the service's, as they came: the member's domains, and what the comments service knows of
  /// the account.
  QVTransactionRef _domainInfo();
  QVTransactionRef _accountDetails();

  /// Posts a finished call to a path on the server. The result is the `kQVXMLRPCResult` of the reply's struct, whose
  /// `kQVXMLRPCErrorCode` fails the transaction in `DAVXMLRPCDomain`. The debug log shows no body with secrets.
  QVTransactionRef _makeXMLRPCRequest(std::optional<Data> document, std::string_view path, bool carriesSecrets = true);

  // ---- Tuning. ----

  /// These are settings of the main WebDAV session, and `OrvaneKitDAVSession` describes them.
  void _setUserAgent(std::string userAgent);
  std::uint32_t _readTimeOut() const;
  void _setReadTimeOut(std::uint32_t seconds);
  bool _useBasicAuth() const;
  void _setUseBasicAuth(bool useBasicAuth);
  std::optional<std::string> _contentType() const;
  void _setContentType(std::optional<std::string> type);
  void _setTrustHeaderValue(std::optional<std::string> value);

  /// Whether requests name a trust group. Turning it on gives `kQVXkappsTrustGroup` unless there is one already.
  bool _addTrustHeader() const;
  void _setAddTrustHeader(bool add);

  /// When off, most calls answer a transaction that waits for its `_dispatch`.
  bool _isAutoDispatchEnabled() const { return _autoDispatch; }
  void _setIsAutoDispatchEnabled(bool enabled) { _autoDispatch = enabled; }

  /// When off, paths go to the server as they are given, without the owner's name in front.
  bool _doNormalizePaths() const { return _normalizePaths; }
  void _setDoNormalizePaths(bool normalize) { _normalizePaths = normalize; }

  /// Whether the credentials are checked before the first request, and whether that has happened.
  bool _doCheckPreAuth() const { return _checkPreAuthEnabled; }
  void _setDoCheckPreAuth(bool check) { _checkPreAuthEnabled = check; }
  bool _isChecked() const { return _checked; }
  void _setIsChecked(bool checked) { _checked = checked; }
  bool _isIndexingAuthChecked() const { return _indexingChecked; }
  void _setIsIndexingAuthChecked(bool checked) { _indexingChecked = checked; }
  bool _hasPublicUsername() const;

  /// By this the service tells which client changed a resource last. None goes back to the default, which is the same
  /// for the same user, computer, application and account.
  std::string _clientID() const { return _clientIdentifier.get(); }
  void _setClientID(std::optional<std::string> identifier);
  std::string _defaultClientID() const;

  // ---- For the library's own operations. ----

  DAVSession _sessionData() const { return _mainSession.get(); }
  const std::shared_ptr<QVCommentStore>& _commentStore() const { return _comments; }
  const std::shared_ptr<QVTrackingCache>& _trackingStore() const { return _trackingCache; }

  /// Both throw `InvalidArgumentException` for a null pointer.
  void _setSessionData(DAVSession session);
  void _setCredentials(Credentials credentials);
  void _setAccount(Credentials account) { _setCredentials(std::move(account)); }
  void _setOwner(std::string owner) { _givenOwner.set(std::move(owner)); }

  /// The side sessions, each made on first use from its URL in `QVConfig`, which may block. Null while that URL lacks
  /// a scheme or a host. Setting a null pointer has the session made anew.
  DAVSession _indexSession();
  DAVSession _trackingSession();
  DAVSession _reportingSession();
  DAVSession _mobilePublishConfigSession();
  void _setIndexSession(DAVSession session) { _indexSide.set(std::move(session)); }
  void _setTrackingSession(DAVSession session) { _trackingSide.set(std::move(session)); }
  void _setReportingSession(DAVSession session) { _reportingSide.set(std::move(session)); }
  void _setMobilePublishConfigSession(DAVSession session) { _mobilePublishSide.set(std::move(session)); }

  /// Stops keeping the credentials alive, for an account that owns the session. Once they are gone, `standIn` serves.
  void _releaseCredentials(Credentials standIn);

  /// The path on the server: "/alice/Documents" for "Documents" and for "/Documents".
  std::string _velloxPathForURI(std::string_view path) const;

  /// With a leading "/" and without a trailing one.
  static std::string _trackingPathForURI(std::string_view path);

  /// A transaction in the session's mode that checks the credentials first, dispatched unless auto-dispatch is off.
  /// Null for a null request.
  QVTransactionRef _dispatchRequest(Operation request, QVTransaction::Handler postHandler, Value notes,
                                    bool requiringResult);
  QVTransactionRef _dispatchRequest(Operation request, QVTransaction::Handler postHandler, bool requiringResult);
  QVTransactionRef _dispatchRequest(Operation request, bool requiringResult);

  /// Checks the credentials, runs `request` on the calling thread, and answers whether it has succeeded.
  bool _synchronousTransactionStatus(Operation request, bool requiringResult = false);

  /// A transaction that has failed with `error` without sending anything. The delegate hears of it as of any other.
  QVTransactionRef _failedTransactionWithRequest(Operation request, OrvaneKitTQError error);

  static void _addHeaders(const Dictionary& headers, OrvaneKitDAVRequest& request);

  void _checkPreAuth();
  void _checkIndexingPreAuth();
  std::recursive_mutex& _authLock() { return _authMutex; }

  /// The process remembers the tokens of its locks, for all sessions of the same name and owner, until they expire.
  /// These take paths on the server. The lookup answers the path's own token, or else that of its nearest ancestor.
  std::optional<std::string> _lockTokenForURI(std::string_view path, bool orForParent = true) const;
  void _setLockToken(std::string token, std::string_view path, double duration);
  void _removeLockTokenForURI(std::string_view path);
  std::string _lockIdentifierForURI(std::string_view path) const;

  /// Gives the transaction of a LOCK its result, and remembers the token.
  void _lockRequestPostHandler(QVTransaction& transaction);

 private:
  QVVelloxSession(Credentials credentials, std::string owner, DAVSession mainSession);

  /// A transaction in the session's mode, with its delegate, that has not been dispatched.
  QVTransactionRef newTransaction(Operation request, QVTransaction::Handler postHandler = {},
                                  bool requiringResult = false) const;
  QVTransactionRef autoDispatch(QVTransactionRef transaction) const;
  QVTransaction::Handler credentialCheck();

  QVTransactionRef dispatchPut(const Data& data, std::string_view path, const std::optional<ByteBounds>& range,
                               const Dictionary& headers);

  /// A path as the tracking store knows it, and the path on the server that must be locked; none for one that is read.
  struct GuardedPath {
    std::string_view path;
    std::optional<std::string> lockedURI;
  };

  /// The guard: the failed transaction for the first of `paths` that may not be written, or else null. It marks
  /// `request`, which may be null, when a path is tracked.
  QVTransactionRef refusalOfWrite(const Operation& request, const std::vector<GuardedPath>& paths);
  QVTransactionRef dispatchGuarded(Operation request, const std::vector<GuardedPath>& paths,
                                   QVTransaction::Handler postHandler = {});
  std::string storeFolderAt(std::string_view location) const;

  /// These two take a path on the server, and may block.
  std::optional<std::string> tokenOfLockOn(std::string_view uri) const;
  std::optional<std::string> _queryServerForLockToken(std::string_view uri) const;
  QVTransactionRef dispatchWithToken(Operation request, bool hasToken,
                                     void (QVVelloxSession::*postHandler)(QVTransaction&));
  void _unlockRequestPostHandler(QVTransaction& transaction);
  /// Forgets `token` under every path: a lock ends wherever within it it is given up, and it may have been taken or
  /// refreshed through another path than that.
  static void forgetLockToken(std::string_view token);

  /// The finished PROPFIND for `path`; and whether the server says that nothing is there.
  QVTransactionRef testExistence(std::string_view path) const;
  bool isVacant(std::string_view path);

  enum class Transfer { copy, move };
  bool transferPath(const std::string& source, const std::string& destination, Transfer kind);
  bool transferOnServer(std::string_view sourcePath, std::string_view destinationPath, Transfer kind);

  Operation indexRequest(const Dictionary& attributesByPath, bool isSingular);
  QVTransactionRef dispatchIndexRequest(Operation request, const Texts& guardedPaths = {});

  bool checksCredentials() const;
  int _validateSessionCredentials();
  int _validateIndexingCredentials();
  static int _validateCredentialsWithPath(std::string_view path, const DAVSession& session);

  using ConfiguredURL = std::optional<URL> (QVConfig::*)() const;
  DAVSession sideSession(Guarded<DAVSession>& side, ConfiguredURL url);

  CredentialsReference _credentials;
  const std::shared_ptr<QVCommentStore> _comments;
  Guarded<std::string> _givenOwner;
  Guarded<DAVSession> _mainSession;
  Guarded<DAVSession> _indexSide;
  Guarded<DAVSession> _trackingSide;
  Guarded<DAVSession> _reportingSide;
  Guarded<DAVSession> _mobilePublishSide;
  Guarded<std::string> _clientIdentifier;
  Guarded<std::string> _trackingLocation;
  const std::shared_ptr<QVTrackingCache> _trackingCache;  // Its folder is named after the members above.

  std::atomic<double> _lockDuration = 300;
  std::atomic<bool> _autoDispatch = true;
  std::atomic<bool> _normalizePaths = true;
  std::atomic<bool> _checkPreAuthEnabled = true;
  std::atomic<bool> _checked = false;
  std::atomic<bool> _indexingChecked = false;
  std::recursive_mutex _authMutex;  // Held across the probes, so that only the first of several requests makes them.
};

}  // namespace orvane
