// The session's calls to the comments service. That has a login of its own, so none of them checks the credentials.
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "src/Comments/CommentOperations.h"

namespace orvane {
namespace {

// Tells the dispatcher whether the request has to bring a result. The calls that fetch something
// ask for one; those that change comments do not.
enum class Result { required, none };

// Builds the request and dispatches it. The comment store is always the first constructor
// argument, and the rest follow in the order given, so a call has to match the constructor of its
// Request.
template <typename Request, typename... Arguments>
QVTransactionRef run(const QVVelloxSession& session, const char* notes, Result result, Arguments&&... arguments) {
  auto request = std::make_shared<Request>(session._commentStore(), std::forward<Arguments>(arguments)...);
  // Whether the call blocks and which delegate hears of it are read from the session at this
  // moment.
  return QVUtilities::_dispatchRequest(std::move(request), session.isSynchronous(), session.transactionDelegate(), {},
                                       notes, result == Result::required);
}

/// Runs a request that changes the comments of one resource, with that resource's lock token.
template <typename Request, typename Subject>
QVTransactionRef change(const QVVelloxSession& session, const char* notes, std::string_view path, Subject subject) {
  // The path is mapped once, and the request and the token lookup share the result, so that the
  // token belongs to the very resource that is changed.
  const std::string serverPath = session._velloxPathForURI(path);
  return run<Request>(session, notes, Result::none, serverPath, std::move(subject),
                      session._lockTokenForURI(serverPath));
}

}  // namespace

QVTransactionRef QVVelloxSession::commentsForResourceAtPath(std::string_view path) {
  // The absent list of identifiers is all that sets this call apart from commentsWithIdentifiers,
  // which runs the same request. An empty list is a different value and must not be turned into an
  // absent one.
  return run<QVCommentsRequest>(*this, "CommentsRequest", Result::required, _velloxPathForURI(path), std::nullopt);
}

QVTransactionRef QVVelloxSession::commentsWithIdentifiers(Texts identifiers, std::string_view path) {
  return run<QVCommentsRequest>(*this, "CommentRequest", Result::required, _velloxPathForURI(path),
                                std::move(identifiers));
}

QVTransactionRef QVVelloxSession::commentWithIdentifier(std::string identifier, std::string_view path) {
  // The notes are the same as those of commentsWithIdentifiers although the request type differs,
  // so notes alone do not tell the two apart.
  return run<QVCommentRequest>(*this, "CommentRequest", Result::required, _velloxPathForURI(path),
                               std::move(identifier));
}

QVTransactionRef QVVelloxSession::publishComment(const QVComment& comment, std::string_view path) {
  return change<QVPublishCommentRequest>(*this, "PublishCommentRequest", path, comment);
}

QVTransactionRef QVVelloxSession::removeCommentsForResourceAtPath(std::string_view path) {
  // As in commentsForResourceAtPath, the absent list stands for a call that names no single
  // comments.
  return change<QVRemoveCommentsRequest>(*this, "RemoveCommentsRequest", path, std::nullopt);
}

QVTransactionRef QVVelloxSession::removeCommentsWithIdentifiers(Texts identifiers, std::string_view path) {
  return change<QVRemoveCommentsRequest>(*this, "RemoveCommentsRequest", path, std::move(identifiers));
}

QVTransactionRef QVVelloxSession::removeCommentWithIdentifier(std::string identifier, std::string_view path) {
  return change<QVRemoveCommentRequest>(*this, "RemoveCommentRequest", path, std::move(identifier));
}

QVTransactionRef QVVelloxSession::commentPropertiesForResourceAtPath(std::string_view path) {
  return run<QVCommentPropsRequest>(*this, "CommentPropsRequest", Result::required, _velloxPathForURI(path));
}

QVTransactionRef QVVelloxSession::setCommentProperties(Dictionary properties, std::string_view path) {
  return change<QVSetCommentPropsRequest>(*this, "SetCommentPropsRequest", path, std::move(properties));
}

QVTransactionRef QVVelloxSession::setCommentProperties(Dictionary properties, Texts paths) {
  // The check for emptiness guards front(). The token has to be looked up here, before the paths
  // are moved into the request.
  const auto token = paths.empty() ? std::nullopt : _lockTokenForURI(_velloxPathForURI(paths.front()));
  // This request takes a set of tokens where change() passes a single optional one, so a missing
  // token becomes an empty set.
  return run<QVSetCommentPropsForResourcesRequest>(*this, "SetCommentPropsForResourcesRequest", Result::none,
                                                   std::move(paths), std::move(properties),
                                                   token ? Set{*token} : Set());
}

QVTransactionRef QVVelloxSession::changeTagForComments() {
  return changeTagForCommentsWithApplicationIdentifier(credentials()->applicationID());
}

QVTransactionRef QVVelloxSession::changeTagForCommentsWithApplicationIdentifier(std::string identifier) {
  return run<QVCommentsChangeTagRequest>(*this, "ChangeTagRequest", Result::required, std::move(identifier));
}

QVTransactionRef QVVelloxSession::commentIdentifiersSinceChangeTag(Value changeTag, Texts paths,
                                                                   std::string_view /*applicationIdentifier*/) {
  // Without a tag the caller gets a null pointer, not a failed transaction, and has to test for it
  // before use.
  if (changeTag.isNone()) return nullptr;
  return run<QVCommentIdentifiersSinceChangeTagRequest>(*this, "CommentIdentifiersSinceTag", Result::required,
                                                        std::move(changeTag), std::move(paths));
}

}  // namespace orvane
