#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <OrvaneKit/Accounts/QVCredential.h>
#include <OrvaneKit/Comments/CommentKeys.h>
#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane {

class OrvaneKitDAVSession;
class QVCommentStore;

/// A file that is attached to a comment, perhaps with a preview image. A text that it lacks is empty.
///
/// Any thread may read it and fetch from it, but not while another changes it. One that came from the service keeps
/// its comment store and its credentials alive.
class ORVANE_EXPORT QVAttachment final : public QVTransactionGenerator {
 public:
  /// The size of a file for which the service reported something other than a number.
  static constexpr std::uint64_t kUnknownSize = std::numeric_limits<std::uint64_t>::max();

  /// An attachment with a fresh identifier. The library sends `data` nowhere.
  explicit QVAttachment(std::optional<Data> data = std::nullopt, std::string displayName = {},
                        std::string contentType = {});

  const std::string& identifier() const { return _identifier; }

  const std::string& displayName() const { return _displayName; }
  void setDisplayName(std::string name) { _displayName = std::move(name); }

  /// The display name, unless another has been set. That is the commenter's text: check it before making a path of it.
  const std::string& fileName() const { return _fileName.empty() ? _displayName : _fileName; }
  void setFileName(std::string name) { _fileName = std::move(name); }

  const std::string& contentType() const { return _contentType; }
  void setContentType(std::string type) { _contentType = std::move(type); }

  std::uint64_t fileSize() const { return _fileSize; }
  const std::optional<URL>& fileURL() const { return _fileURL; }

  /// With `kQVContentType`, `kQVURL`, `kQVIsThumbnail` and `kQVDimensions`, as far as the service has told them.
  const Dictionary& previewProperties() const { return _previewProperties; }

  const std::shared_ptr<QVCredential>& credentials() const { return _credentials; }
  std::string owner() const;

  /// Fetch the file and its preview. The result is a `Data`. Null when there is nowhere to fetch from. The credentials
  /// go to the service's own hosts only.
  QVTransactionRef fileContents() const;
  QVTransactionRef previewFileContents() const;

  /// Those of the comment store, until the attachment is made synchronous or given a delegate of its own.
  bool isSynchronous() const override;
  std::shared_ptr<QVTransactionDelegate> transactionDelegate() const override;

  // The rest is for the comment store. The file's and the preview's path are escaped URIs on their hosts.

  void _setIdentifier(std::string identifier) { _identifier = std::move(identifier); }
  void _setData(std::optional<Data> data) { _data = std::move(data); }
  void _setFileSize(std::uint64_t size) { _fileSize = size; }
  void _setPreviewProperties(Dictionary properties) { _previewProperties = std::move(properties); }
  void _setResourcePath(std::string path) { _resourcePath = std::move(path); }
  void _setFilePath(std::optional<std::string> path) { _filePath = std::move(path); }
  void _setFileURL(std::optional<URL> url) { _fileURL = std::move(url); }
  void _setPreviewPath(std::optional<std::string> path) { _previewPath = std::move(path); }
  void _setCredentials(std::shared_ptr<QVCredential> credentials) { _credentials = std::move(credentials); }
  void _setOwner(std::string owner) { _owner = std::move(owner); }
  void _setCommentStore(std::shared_ptr<QVCommentStore> store) { _commentStore = std::move(store); }

  /// The process keeps one session for each endpoint and user. Null when `url` makes none.
  std::shared_ptr<OrvaneKitDAVSession> _sessionForURL(const URL& url) const;

 private:
  bool followsCommentStore() const;
  QVTransactionRef fetch(const URL* url, const std::optional<std::string>& path) const;

  std::string _identifier;
  std::optional<Data> _data;
  std::string _displayName;
  std::string _fileName;
  std::string _contentType;
  std::uint64_t _fileSize = 0;
  Dictionary _previewProperties;
  std::string _resourcePath;
  std::optional<std::string> _filePath;
  std::optional<URL> _fileURL;
  std::optional<std::string> _previewPath;
  std::shared_ptr<QVCredential> _credentials;
  std::string _owner;
  std::shared_ptr<QVCommentStore> _commentStore;
};

}  // namespace orvane
