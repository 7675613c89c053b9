// Comments, attachments and comment properties in the form of the service's structs.
#include <algorithm>

#include <OrvaneKit/Comments/QVComment.h>
#include <OrvaneKit/Comments/QVCommentStore.h>
#include <OrvaneKit/ServiceRequests/ResourceKeys.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Text.h"
#include "src/Support/ValueText.h"

namespace orvane {
namespace {

constexpr char kXKCommentIdentifier[] = "commentID";
constexpr char kXKCommentAuthor[] = "authorID";
constexpr char kXKCommentAuthorURL[] = "authorURL";
constexpr char kXKCommentBody[] = "body";
constexpr char kXKPublicationDate[] = "publishedDate";
constexpr char kXKCreationDate[] = "createDate";
constexpr char kXKModificationDate[] = "modifyDate";
constexpr char kXKCommentProperties[] = "reservedProperties";
constexpr char kXKCommentAttachments[] = "attachments";

constexpr char kXKAttIdentifier[] = "attachID";
constexpr char kXKAttDisplayName[] = "filename";
constexpr char kXKAttContentType[] = "mimetype";
constexpr char kXKAttSize[] = "size";
constexpr char kXKAttFileURL[] = "urlDownload";
constexpr char kXKAttPreviewType[] = "previewMimetype";
constexpr char kXKAttPreviewURL[] = "urlPreview";
constexpr char kXKAttPreviewHeight[] = "previewHeight";
constexpr char kXKAttPreviewWidth[] = "previewWidth";

constexpr char XK_TRUE_STRING[] = "true";
constexpr char XK_FALSE_STRING[] = "false";
constexpr char kApplicationMember[] = "appid";
constexpr char kUserInfoMember[] = "userInfoConfig";

/// The folder of a disk that is the root of the owner's site on the attachments host.
constexpr std::string_view DISPOSABLE_PATH_PORTION = "/Web/Sites";

enum class PropertyKind { boolean, text, writtenOnly };

struct Property {
  std::string_view publicKey;
  std::string_view wireKey;
  PropertyKind kind;
};

constexpr Property kProperties[] = {
    {kQVIsMutable, "mutable", PropertyKind::boolean},
    {kQVIsVisible, "visible", PropertyKind::boolean},
    {kQVAllowAttachments, "allowMedia", PropertyKind::boolean},
    {kQVAllowSubcomments, "allowSubcomments", PropertyKind::boolean},
    {kQVIsModerated, "moderated", PropertyKind::boolean},
    {kQVIsTrashed, "trashed", PropertyKind::boolean},
    {kQVIsApproved, "approved", PropertyKind::boolean},
    {kQVTimeZone, "timezone", PropertyKind::text},
    {kQVLanguage, "lang", PropertyKind::text},
    {kQVDateFormat, "dateFormat", PropertyKind::text},
    {kQVResourceInfo, "type", PropertyKind::text},
    {kQVDefaultPropertiesLocation, "masterConfig", PropertyKind::text},
    {kQVApplicationIdentifier, kApplicationMember, PropertyKind::writtenOnly},
};

std::optional<std::string> decodedTextOf(const Value& value) {
  if (!value.ifString()) return std::nullopt;
  return QVUtilities::_decodeCharacterEntitiesInString(value.asString());
}

double secondsOf(const Value& milliseconds) { return milliseconds.doubleValue() / 1000; }

std::string_view pathWithinSite(std::string_view path) {
  const bool isInSite = path == DISPOSABLE_PATH_PORTION || path.starts_with(concat(DISPOSABLE_PATH_PORTION, '/'));
  return isInSite ? path.substr(DISPOSABLE_PATH_PORTION.size()) : path;
}

/// Where an attachment's file or preview is.
struct Location {
  std::optional<URL> url;
  std::optional<std::string> requestPath;
};

/// An empty text names no place: on the attachments host it would name the commented resource itself.
const std::string* placeIn(const Value& reported) {
  const std::string* text = reported.ifString();
  return text && !text->empty() ? text : nullptr;
}

Location locate(const QVCommentStore& store, const Value& reported, std::string_view resourcePath) {
  const std::string* text = placeIn(reported);
  if (!text) return {};
  Location location{URL::parse(*text), store._actualAttachmentPathFromReportedPath(*text, resourcePath)};
  if (location.requestPath && (!location.url || location.url->host().empty())) {
    location.url = URL::parse(concat("http://", attachmentsHost(), *location.requestPath));
  }
  return location;
}

Value reportedPreview(const Value& attachment) {
  for (const char* key : {kXKAttPreviewURL, "previewUrl", "url"}) {
    if (placeIn(attachment[key])) return attachment[key];
  }
  return {};
}

Dictionary previewPropertiesOf(const Value& attachment, const std::optional<URL>& url) {
  Dictionary properties;
  properties.set(kQVContentType, textOf(attachment[kXKAttPreviewType]));
  if (url) {
    properties.set(kQVURL, *url);
    properties.set(kQVIsThumbnail, url->text().find("transform=") != std::string::npos);
  }
  const Value& height = attachment[kXKAttPreviewHeight];
  const Value& width = attachment[kXKAttPreviewWidth];
  if ((height.isNumber() || height.ifString()) && (width.isNumber() || width.ifString())) {
    properties.set(kQVDimensions,
                   Dictionary{{kQVImageHeight, height.integerValue()}, {kQVImageWidth, width.integerValue()}});
  }
  return properties;
}

}  // namespace

Dictionary QVCommentStore::_commentPropsFromRawProps(const Dictionary& rawProperties) {
  Dictionary properties;
  if (const Dictionary* userInfo = rawProperties[kUserInfoMember].ifDictionary()) properties = *userInfo;
  for (const auto& [publicKey, wireKey, kind] : kProperties) {
    const std::string* text = rawProperties[wireKey].ifString();
    if (!text || kind == PropertyKind::writtenOnly) continue;
    const bool isTrue = text->find_first_of("YyTt1") == 0;
    properties.set(std::string(publicKey), kind == PropertyKind::boolean ? Value(isTrue) : Value(*text));
  }
  return properties;
}

Dictionary QVCommentStore::_rawPropsFromCommentProps(const Dictionary& properties) const {
  Dictionary raw;
  Dictionary userInfo;
  for (const auto& [key, value] : properties) {
    const auto known = std::ranges::find(kProperties, key, &Property::publicKey);
    if (known == std::end(kProperties)) {
      userInfo.set(key, textOf(value));
    } else if (known->kind == PropertyKind::boolean) {
      raw.set(std::string(known->wireKey), value.boolValue() ? XK_TRUE_STRING : XK_FALSE_STRING);
    } else {
      raw.set(std::string(known->wireKey), value);
    }
  }
  std::string application = credentials()->applicationID();
  if (!raw.contains(kApplicationMember) && !application.empty()) raw.set(kApplicationMember, std::move(application));
  if (!userInfo.empty()) raw.set(kUserInfoMember, std::move(userInfo));
  return raw;
}

std::shared_ptr<QVComment> QVCommentStore::_commentFromCommentDict(const Value& record, std::string_view path) {
  if (!record.ifDictionary()) return nullptr;
  auto comment = QVComment::commentWithBody(textOf(record[kXKCommentBody]));
  if (auto identifier = textOf(record[kXKCommentIdentifier])) comment->_setIdentifier(std::move(*identifier));
  comment->setAuthor(decodedTextOf(record[kXKCommentAuthor]));
  comment->setAuthorURL(URL::parse(textOf(record[kXKCommentAuthorURL]).value_or("")));
  comment->_setPublicationDate(secondsOf(record[kXKPublicationDate]));
  comment->_setCreationDate(secondsOf(record[kXKCreationDate]));
  comment->_setModificationDate(secondsOf(record[kXKModificationDate]));
  comment->_setResourcePath(std::string(path));

  if (const Dictionary* raw = record[kXKCommentProperties].ifDictionary()) {
    comment->setCommentProperties(_commentPropsFromRawProps(*raw));
  }
  if (const Array* entries = record[kXKCommentAttachments].ifArray()) {
    QVComment::Attachments attachments;
    for (const Value& entry : *entries) {
      if (auto attachment = _attachmentFromAttachmentDict(entry, path)) attachments.push_back(std::move(attachment));
    }
    comment->_setAttachments(std::move(attachments));
  }
  return comment;
}

std::optional<Dictionary> QVCommentStore::_commentDictFromComment(const QVComment& comment) const {
  if (comment.identifier().empty()) return std::nullopt;
  Dictionary record{{kXKCommentIdentifier, comment.identifier()}};
  if (!comment.creationDate()) record.set(kXKCommentAuthor, comment.author());
  if (const auto& url = comment.authorURL()) record.set(kXKCommentAuthorURL, url->text());
  record.set(kXKCommentBody, comment.body());
  if (const auto& properties = comment.commentProperties()) {
    record.set(kXKCommentProperties, _rawPropsFromCommentProps(*properties));
  }
  return record;
}

std::shared_ptr<QVAttachment> QVCommentStore::_attachmentFromAttachmentDict(const Value& record,
                                                                            std::string_view path) {
  if (!record.ifDictionary()) return nullptr;
  auto attachment = std::make_shared<QVAttachment>(std::nullopt, decodedTextOf(record[kXKAttDisplayName]).value_or(""),
                                                   textOf(record[kXKAttContentType]).value_or(""));
  attachment->_setCommentStore(shared_from_this());
  attachment->_setCredentials(credentials());
  attachment->_setOwner(owner());
  attachment->_setResourcePath(std::string(path));
  attachment->_setIdentifier(textOf(record[kXKAttIdentifier]).value_or(""));
  if (const std::string* text = record[kXKAttSize].ifString()) {
    const auto size = leadingInteger(*text);
    attachment->_setFileSize(size ? static_cast<std::uint64_t>(*size) : QVAttachment::kUnknownSize);
  }

  const Location file = locate(*this, record[kXKAttFileURL], path);
  attachment->_setFileURL(file.url);
  attachment->_setFilePath(file.requestPath);

  const Location preview = locate(*this, reportedPreview(record), path);
  attachment->_setPreviewProperties(previewPropertiesOf(record, preview.url));
  attachment->_setPreviewPath(preview.requestPath);
  return attachment;
}

std::optional<std::string> QVCommentStore::_actualAttachmentPathFromReportedPath(std::string_view reported,
                                                                                 std::string_view path) const {
  if (!reported.starts_with("http")) {
    return concat(OrvaneKitstringByURLQuoting(concat('/', owner(), pathWithinSite(path))), reported);
  }
  // Without its "/", the path of a URL that lacks a host would become part of the name of the attachments host.
  const auto url = URL::parse(reported);
  return url ? std::optional(_ensureLeadingSlash(url->requestTarget())) : std::nullopt;
}

}  // namespace orvane
