#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/Accounts/CredentialsReference.h>
#include <OrvaneKit/Comments/CommentKeys.h>
#include <OrvaneKit/Transaction/QVTransactionGenerator.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

class OrvaneKitDAVSession;
class QVAttachment;
class QVComment;

/// The client of the comments service, for one account and one owner's disk. Most applications use the comment calls
/// of `QVVelloxSession`, which owns a store.
///
/// Every call blocks, whatever the store's mode: mode and delegate are only handed on to attachments. The first call
/// logs in, over HTTPS. Any number of threads may call a store, and they share the login.
///
/// Paths are those on the server, as `_velloxPathForURI` makes them; results name resources without the owner. A call
/// that fails answers none or false. It leaves the transaction that decided it, its own or the login's, in `handler`
/// under `kQVReturnedTransactionKey`, unless nothing could be sent. A fault of the service is that transaction's error,
/// in `kQVCommentsErrorDomain`.
class ORVANE_EXPORT QVCommentStore final : public QVTransactionGenerator,
                                           public std::enable_shared_from_this<QVCommentStore> {
 public:
  using Comments = std::vector<std::shared_ptr<QVComment>>;
  using Credentials = std::shared_ptr<QVCredential>;
  using DAVSession = std::shared_ptr<OrvaneKitDAVSession>;
  using LockToken = std::optional<std::string>;
  using Texts = std::vector<std::string>;

  /// For the disk of `owner`, or else of the credentials' managed name. Null without credentials. Nothing is sent.
  static std::shared_ptr<QVCommentStore> create(Credentials credentials, std::string owner = {});

  /// A store that has logged in logs out, and blocks while it does.
  ~QVCommentStore() override;

  Credentials credentials() const { return _credentials.get(); }
  std::string owner() const;

  std::optional<Comments> commentsForResourceAtPath(std::string_view path, Dictionary& handler);
  std::optional<Comments> commentsWithIdentifiers(const Texts& identifiers, std::string_view path, Dictionary& handler);

  /// False, with nothing sent, for a comment without an identifier.
  bool publishComment(const QVComment& comment, std::string_view path, const LockToken& lockToken, Dictionary& handler);

  bool removeCommentsForResourceAtPath(std::string_view path, const LockToken& lockToken, Dictionary& handler);
  bool removeCommentsWithIdentifiers(const Texts& identifiers, std::string_view path, const LockToken& lockToken,
                                     Dictionary& handler);

  /// Empty for a resource of which the service knows nothing, as the reply to this call says; a login that fails fails
  /// the call, whatever its fault.
  std::optional<Dictionary> commentPropertiesForResourceAtPath(std::string_view path, Dictionary& handler);
  bool setCommentProperties(const Dictionary& properties, std::string_view path, const LockToken& lockToken,
                            Dictionary& handler);

  /// These three send one of `lockTokens`. They answer the service's result as it came, which should be a dictionary
  /// from each failed path, with the owner, to its status code.
  Value setCommentProperties(const Dictionary& properties, const Texts& paths, const Set& lockTokens,
                             Dictionary& handler);
  Value indexCommentsForResourcesAtPaths(const Texts& paths, const Set& lockTokens, Dictionary& handler);
  Value unindexCommentsForResourcesAtPaths(const Texts& paths, const Set& lockTokens, Dictionary& handler);

  Value changeTagForCommentsWithApplicationIdentifier(std::string_view identifier, Dictionary& handler);

  /// For each path, an array of records with `kQVCommentIdentifier` and `kQVSubcommentIdentifiers`.
  std::optional<Dictionary> commentIdentifiersSinceChangeTag(const Value& changeTag, const Texts& paths,
                                                             Dictionary& handler);

  // The rest is for the library itself.

  /// The path on the server: "/alice/Documents" for "Documents" and for "/Documents".
  std::string _velloxPathForURI(std::string_view path) const;

  /// The session of the calls, and that of the login, which always speaks HTTPS. The first use may fetch the client
  /// configuration. Null when that names no usable endpoint, or the calling worker's operation has been aborted.
  DAVSession _commentsSession() { return _initSessions().session; }
  DAVSession _commentsAuthSession() { return _initSessions().authSession; }

  /// Stops keeping the credentials alive, for an account that owns the store. Once they are gone, `standIn` serves.
  void _releaseCredentials(Credentials standIn);

  /// The "Cookie" header that answers the value of a login's "Set-Cookie".
  static std::string _processCookieString(std::string_view setCookie);

  /// Between the library's forms and the service's. Members of the wrong kind are passed over, and what is no struct
  /// gives a null pointer. Paths are without the owner.
  static Dictionary _commentPropsFromRawProps(const Dictionary& rawProperties);
  Dictionary _rawPropsFromCommentProps(const Dictionary& properties) const;
  std::shared_ptr<QVComment> _commentFromCommentDict(const Value& record, std::string_view path);
  std::optional<Dictionary> _commentDictFromComment(const QVComment& comment) const;
  std::shared_ptr<QVAttachment> _attachmentFromAttachmentDict(const Value& record, std::string_view path);

  /// The escaped URI from which an attachment is fetched; none for a malformed URL.
  std::optional<std::string> _actualAttachmentPathFromReportedPath(std::string_view reported,
                                                                   std::string_view path) const;

 private:
  struct Endpoint {
    DAVSession session;
    DAVSession authSession;
    std::string path;
  };

  struct Login {
    std::uint64_t number = 0;  // Logins count from 1.
    std::string cookie;
  };

  QVCommentStore(Credentials credentials, std::string owner);

  /// The reply dictionary of a call that has succeeded. The parameters are sent in their dictionary's order. The fault
  /// `vacancy`, by which the service says that it keeps nothing, passes in the reply to the call itself: it reads as an
  /// empty struct, and leaves no error. A login's fault never passes.
  std::optional<Dictionary> call(std::string_view method, const Dictionary& parameters, Dictionary& handler,
                                 std::optional<int> vacancy = std::nullopt);
  Value resultOf(std::string_view method, const Dictionary& parameters, Dictionary& handler);
  std::optional<Comments> commentsIn(const Value& result, std::string_view path);

  Endpoint _initSessions();
  std::optional<Dictionary> _makeRequestWithData(const Data& document, Dictionary& handler,
                                                 std::optional<int> vacancy = std::nullopt);

  /// A login later than the one of that number: another thread's, or else a new one.
  std::optional<Login> loginAfter(std::uint64_t number, const Endpoint& endpoint, Dictionary& handler);
  bool _performAuthWithHandler(const Endpoint& endpoint, Dictionary& handler);
  void _terminateCommentsSession() noexcept;

  CredentialsReference _credentials;
  const std::string _givenOwner;
  const std::string _userName;
  Guarded<Endpoint> _endpoint;

  std::recursive_mutex _loginMutex;  // Held across a login, which runs the thread's loop and whatever is on it.
  Login _login;                      // Guarded by _loginMutex.
  bool _terminated = false;          // Set by the destructor alone.
};

}  // namespace orvane
