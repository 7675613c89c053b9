#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/Comments/QVAttachment.h>

namespace orvane {

/// A comment on a published resource. It is a plain value: do not change it while another thread reads it.
///
///     QVComment comment("Lovely pictures!");
///     comment.setAuthor("Bob");
///     disk->publishComment(comment, "/Web/Sites/blog/entry.html");
class ORVANE_EXPORT QVComment {
 public:
  using Attachments = std::vector<std::shared_ptr<QVAttachment>>;

  /// A comment with a fresh identifier.
  explicit QVComment(std::optional<std::string> body = std::nullopt);
  static std::shared_ptr<QVComment> commentWithBody(std::optional<std::string> body = std::nullopt);

  const std::string& identifier() const { return _identifier; }

  /// The author is published only with a comment that the service has not stored yet.
  const std::optional<std::string>& author() const { return _author; }
  void setAuthor(std::optional<std::string> author) { _author = std::move(author); }

  const std::optional<URL>& authorURL() const { return _authorURL; }
  void setAuthorURL(std::optional<URL> url) { _authorURL = std::move(url); }

  const std::optional<std::string>& body() const { return _body; }
  void setBody(std::optional<std::string> body) { _body = std::move(body); }

  /// Under the keys of "CommentKeys.h".
  const std::optional<Dictionary>& commentProperties() const { return _commentProperties; }
  void setCommentProperties(std::optional<Dictionary> properties) { _commentProperties = std::move(properties); }

  /// What the service tells of a comment that it has stored. None of it is published.
  std::optional<Date> publicationDate() const { return dateOf(_publicationDate); }
  std::optional<Date> creationDate() const { return dateOf(_creationDate); }
  std::optional<Date> modificationDate() const { return dateOf(_modificationDate); }
  const std::string& resourcePath() const { return _resourcePath; }
  const Attachments& attachments() const { return _attachments; }

  /// The library does not thread comments: it reports neither parents nor subcomments.
  const std::optional<std::string>& parentCommentIdentifier() const { return _parentCommentIdentifier; }
  std::vector<std::shared_ptr<QVComment>> subcomments() const { return {}; }

  /// Attachments can only be read, through `attachments`. The first of these answers null, and the others do nothing.
  std::shared_ptr<QVAttachment> attachmentWithIdentifier(std::string_view) const { return nullptr; }
  void addAttachment(const std::shared_ptr<QVAttachment>&) {}
  void removeAttachmentWithIdentifier(std::string_view) {}
  void removeAttachments() {}

  // The rest is for the comment store. Dates are seconds since 1970, and 0 stands for none.

  void _setIdentifier(std::string identifier) { _identifier = std::move(identifier); }
  void _setPublicationDate(double seconds) { _publicationDate = seconds; }
  void _setCreationDate(double seconds) { _creationDate = seconds; }
  void _setModificationDate(double seconds) { _modificationDate = seconds; }
  void _setParentCommentIdentifier(std::optional<std::string> parent) { _parentCommentIdentifier = std::move(parent); }
  void _setResourcePath(std::string path) { _resourcePath = std::move(path); }
  void _setAttachments(Attachments attachments) { _attachments = std::move(attachments); }

 private:
  static std::optional<Date> dateOf(double seconds);

  std::string _identifier;
  std::optional<std::string> _author;
  std::optional<URL> _authorURL;
  std::optional<std::string> _body;
  double _publicationDate = 0;
  double _creationDate = 0;
  double _modificationDate = 0;
  std::optional<std::string> _parentCommentIdentifier;
  std::string _resourcePath;
  Attachments _attachments;
  std::optional<Dictionary> _commentProperties;
};

}  // namespace orvane
