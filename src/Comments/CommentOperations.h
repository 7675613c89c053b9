// The calls of the comment store as operations, so that they can run in either mode.
//
// One that fails ends with the error of the exchange that decided it, or else with `kQVErrorGeneral`. A single path is
// the one on the server; lists of paths are without the owner.
#pragma once

#include <functional>

#include <OrvaneKit/Comments/QVComment.h>
#include <OrvaneKit/Comments/QVCommentStore.h>
#include <OrvaneKit/async/OrvaneKitTQOperation.h>

namespace orvane {

/// An operation that ends as its call of the store does.
class CommentOperation : public OrvaneKitTQOperation {
 public:
  using Store = std::shared_ptr<QVCommentStore>;
  using LockToken = QVCommentStore::LockToken;
  using Texts = QVCommentStore::Texts;

  void dispatch() override;

 protected:
  /// A query answers the operation's result, or none when it fails. A change answers whether it was made.
  using Query = std::function<Value(Dictionary& handler)>;
  using Change = std::function<bool(Dictionary& handler)>;

  struct Call {
    Query query;
    Change change;
  };

  explicit CommentOperation(Call call) : _call(std::move(call)) {}

 private:
  const Call _call;
};

/// The result is an array of `QVComment`s: those with the identifiers, or else all.
class QVCommentsRequest : public CommentOperation {
 public:
  QVCommentsRequest(Store store, std::string path, std::optional<Texts> identifiers);
};

/// The result is the `QVComment`. Fails with `kQVErrorNotFound` when there is none.
class QVCommentRequest : public QVCommentsRequest {
 public:
  QVCommentRequest(Store store, std::string path, std::string identifier)
      : QVCommentsRequest(std::move(store), std::move(path), Texts{std::move(identifier)}) {}

 protected:
  void finalizeOperation() override;
};

/// Removes the comments with the identifiers, or else all.
class QVRemoveCommentsRequest : public CommentOperation {
 public:
  QVRemoveCommentsRequest(Store store, std::string path, std::optional<Texts> identifiers, LockToken token);
};

class QVRemoveCommentRequest : public QVRemoveCommentsRequest {
 public:
  QVRemoveCommentRequest(Store store, std::string path, std::string identifier, LockToken token)
      : QVRemoveCommentsRequest(std::move(store), std::move(path), Texts{std::move(identifier)}, std::move(token)) {}
};

class QVCommentPropsRequest : public CommentOperation {
 public:
  QVCommentPropsRequest(Store store, std::string path);
};

class QVSetCommentPropsRequest : public CommentOperation {
 public:
  QVSetCommentPropsRequest(Store store, std::string path, Dictionary properties, LockToken token);
};

class QVPublishCommentRequest : public CommentOperation {
 public:
  QVPublishCommentRequest(Store store, std::string path, QVComment comment, LockToken token);
};

class QVCommentsChangeTagRequest : public CommentOperation {
 public:
  QVCommentsChangeTagRequest(Store store, std::string applicationIdentifier);
};

/// Asks in batches, and merges the answers. One batch that fails fails them all.
class QVCommentIdentifiersSinceChangeTagRequest : public CommentOperation {
 public:
  QVCommentIdentifiersSinceChangeTagRequest(Store store, Value changeTag, Texts paths);
};

/// Writes in batches, and stops at the first that fails as a whole. Unless that is the very first, a failure is
/// `kQVErrorSomePathsFailed`.
class QVSetCommentPropsForResourcesRequest : public OrvaneKitTQOperation {
 public:
  QVSetCommentPropsForResourcesRequest(CommentOperation::Store store, CommentOperation::Texts paths,
                                       Dictionary properties, Set lockTokens)
      : _store(std::move(store)),
        _paths(std::move(paths)),
        _properties(std::move(properties)),
        _lockTokens(std::move(lockTokens)) {}

  void dispatch() override;

 private:
  const CommentOperation::Store _store;
  const CommentOperation::Texts _paths;
  const Dictionary _properties;
  const Set _lockTokens;
};

}  // namespace orvane
