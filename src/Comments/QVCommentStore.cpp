// The calls of the comments service: their parameters, and what their results mean.
#include <OrvaneKit/Comments/QVCommentStore.h>
#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/webservices/Constants.h>

#include "src/Comments/CommentFaults.h"
#include "src/Session/SessionPaths.h"

namespace orvane {
namespace {

constexpr char LOCK_TOKEN_KEY[] = "metaLockToken";

Dictionary::value_type infoParameter(const QVCommentStore::LockToken& token) {
  Dictionary info;
  info.set(LOCK_TOKEN_KEY, token);
  return {"info_dictionary", std::move(info)};
}

Dictionary::value_type infoParameter(const Set& tokens) {
  return infoParameter(tokens.empty() ? std::nullopt : std::optional(*tokens.begin()));
}

/// The service names a changed comment by a struct whose only member has the comment's identifier as its name.
Array identifierRecords(const Array& changes) {
  Array records;
  for (const Value& change : changes) {
    const Dictionary* members = change.ifDictionary();
    if (!members || members->size() != 1) continue;
    records.emplace_back(
        Dictionary{{kQVCommentIdentifier, members->begin()->first}, {kQVSubcommentIdentifiers, Array()}});
  }
  return records;
}

}  // namespace

std::shared_ptr<QVCommentStore> QVCommentStore::create(Credentials credentials, std::string owner) {
  if (!credentials) return nullptr;
  return std::shared_ptr<QVCommentStore>(new QVCommentStore(std::move(credentials), std::move(owner)));
}

QVCommentStore::QVCommentStore(Credentials account, std::string givenOwner)
    : _credentials(std::move(account)),
      _givenOwner(std::move(givenOwner)),
      _userName(credentials()->_loginName(owner())) {}

QVCommentStore::~QVCommentStore() { _terminateCommentsSession(); }

std::string QVCommentStore::owner() const { return _givenOwner.empty() ? credentials()->managedName() : _givenOwner; }

std::string QVCommentStore::_velloxPathForURI(std::string_view path) const { return pathOnDiskOf(owner(), path); }

void QVCommentStore::_releaseCredentials(Credentials standIn) {
  if (!standIn) throw InvalidArgumentException("A comment store needs credentials");
  _credentials.release(std::move(standIn));
}

Value QVCommentStore::resultOf(std::string_view method, const Dictionary& parameters, Dictionary& handler) {
  const auto reply = call(method, parameters, handler);
  return reply ? (*reply)[QV_kWSMethodInvocationResult] : Value();
}

std::optional<QVCommentStore::Comments> QVCommentStore::commentsIn(const Value& result, std::string_view path) {
  if (!result.ifArray()) return std::nullopt;
  const std::string userPath = OrvaneKit_removeUserName(path);
  Comments comments;
  for (const Value& record : result.asArray()) {
    if (auto comment = _commentFromCommentDict(record, userPath)) comments.push_back(std::move(comment));
  }
  return comments;
}

std::optional<QVCommentStore::Comments> QVCommentStore::commentsForResourceAtPath(std::string_view path,
                                                                                  Dictionary& handler) {
  return commentsIn(resultOf("comment.comments", {{"path", path}}, handler), path);
}

std::optional<QVCommentStore::Comments> QVCommentStore::commentsWithIdentifiers(const Texts& identifiers,
                                                                                std::string_view path,
                                                                                Dictionary& handler) {
  const Dictionary parameters{{"comment_identifiers", identifiers}, {"path", path}};
  return commentsIn(resultOf("comment.commentsWithIdentifiers", parameters, handler), path);
}

bool QVCommentStore::publishComment(const QVComment& comment, std::string_view path, const LockToken& lockToken,
                                    Dictionary& handler) {
  const auto record = _commentDictFromComment(comment);
  return record &&
         call("comment.publishComment", {{"comment", *record}, {"path", path}, infoParameter(lockToken)}, handler);
}

bool QVCommentStore::removeCommentsForResourceAtPath(std::string_view path, const LockToken& lockToken,
                                                     Dictionary& handler) {
  return call("comment.removeComments", {{"path", path}, infoParameter(lockToken)}, handler).has_value();
}

bool QVCommentStore::removeCommentsWithIdentifiers(const Texts& identifiers, std::string_view path,
                                                   const LockToken& lockToken, Dictionary& handler) {
  const Dictionary parameters{{"comment_identifiers", identifiers}, {"path", path}, infoParameter(lockToken)};
  return call("comment.removeCommentsWithIdentifiers", parameters, handler).has_value();
}

std::optional<Dictionary> QVCommentStore::commentPropertiesForResourceAtPath(std::string_view path,
                                                                             Dictionary& handler) {
  const auto reply = call("comment.commentProperties", {{"path", path}}, handler, kUnknownResourceCode);
  const Dictionary* const properties = reply ? (*reply)[QV_kWSMethodInvocationResult].ifDictionary() : nullptr;
  return properties ? std::optional(_commentPropsFromRawProps(*properties)) : std::nullopt;
}

bool QVCommentStore::setCommentProperties(const Dictionary& properties, std::string_view path,
                                          const LockToken& lockToken, Dictionary& handler) {
  const Dictionary parameters{
      {"comment_properties", _rawPropsFromCommentProps(properties)}, {"path", path}, infoParameter(lockToken)};
  return call("comment.setCommentProperties", parameters, handler).has_value();
}

Value QVCommentStore::setCommentProperties(const Dictionary& properties, const Texts& paths, const Set& lockTokens,
                                           Dictionary& handler) {
  const Dictionary parameters{
      {"comment_properties", _rawPropsFromCommentProps(properties)}, {"paths", paths}, infoParameter(lockTokens)};
  return resultOf("comment.setCommentPropertiesForResources", parameters, handler);
}

Value QVCommentStore::indexCommentsForResourcesAtPaths(const Texts& paths, const Set& lockTokens, Dictionary& handler) {
  return resultOf("comment.indexComments", {{"paths", paths}, infoParameter(lockTokens)}, handler);
}

Value QVCommentStore::unindexCommentsForResourcesAtPaths(const Texts& paths, const Set& lockTokens,
                                                         Dictionary& handler) {
  return resultOf("comment.unindexComments", {{"paths", paths}, infoParameter(lockTokens)}, handler);
}

Value QVCommentStore::changeTagForCommentsWithApplicationIdentifier(std::string_view identifier, Dictionary& handler) {
  return resultOf("comment.changeTagForComments", {{"app_identifier", identifier}, {"owner_name", owner()}}, handler);
}

std::optional<Dictionary> QVCommentStore::commentIdentifiersSinceChangeTag(const Value& changeTag, const Texts& paths,
                                                                           Dictionary& handler) {
  if (changeTag.isNone()) return std::nullopt;
  const auto reply =
      call("comment.commentIdentifiersSinceChangeTag", {{"change_tag", changeTag}, {"paths", paths}}, handler);
  if (!reply) return std::nullopt;

  Dictionary records;
  if (const Dictionary* changesByPath = (*reply)[QV_kWSMethodInvocationResult].ifDictionary()) {
    for (const auto& [wirePath, changes] : *changesByPath) {
      std::string path = QVUtilities::_decodeCharacterEntitiesInString(OrvaneKit_removeUserName(wirePath));
      if (!path.empty() && changes.ifArray()) records.set(std::move(path), identifierRecords(changes.asArray()));
    }
  }
  return records;
}

}  // namespace orvane
