// The keys of the dictionaries that the comment calls take and answer.
#pragma once

namespace orvane {

/// The comment properties of a resource, or of one comment, that are booleans.
inline constexpr char kQVIsMutable[] = "quent.OrvaneKit.IsMutable";
inline constexpr char kQVIsVisible[] = "quent.OrvaneKit.IsVisible";
inline constexpr char kQVAllowAttachments[] = "quent.OrvaneKit.AllowAttachments";
inline constexpr char kQVAllowSubcomments[] = "quent.OrvaneKit.AllowSubcomments";
inline constexpr char kQVIsModerated[] = "quent.OrvaneKit.IsModerated";
inline constexpr char kQVIsTrashed[] = "quent.OrvaneKit.IsTrashed";
inline constexpr char kQVIsApproved[] = "quent.OrvaneKit.IsApproved";

/// Those that are texts. An application may store texts under keys of its own beside them.
inline constexpr char kQVTimeZone[] = "quent.OrvaneKit.TimeZone";
inline constexpr char kQVLanguage[] = "quent.OrvaneKit.Language";
inline constexpr char kQVDateFormat[] = "quent.OrvaneKit.DateFormat";
inline constexpr char kQVResourceInfo[] = "quent.OrvaneKit.QVResourceInfo";
inline constexpr char kQVDefaultPropertiesLocation[] = "quent.OrvaneKit.DefaultPropertiesLocation";

/// Written, by default as the credentials' own, and never read back.
inline constexpr char kQVApplicationIdentifier[] = "quent.OrvaneKit.ApplicationIdentifier";

/// The record of a comment that has changed since a change tag: a text, and an array that is always empty.
inline constexpr char kQVCommentIdentifier[] = "quent.OrvaneKit.CommentIdentifier";
inline constexpr char kQVSubcommentIdentifiers[] = "quent.OrvaneKit.SubcommentIdentifiers";

/// The properties of an attachment's preview, beside `kQVContentType`. Any of them may be missing.
inline constexpr char kQVURL[] = "quent.OrvaneKit.URL";                  ///< A `URL`.
inline constexpr char kQVIsThumbnail[] = "quent.OrvaneKit.IsThumbnail";  ///< A boolean.
inline constexpr char kQVDimensions[] = "quent.OrvaneKit.Dimensions";    ///< A dictionary of the next two integers.
inline constexpr char kQVImageHeight[] = "quent.OrvaneKit.ImageHeight";
inline constexpr char kQVImageWidth[] = "quent.OrvaneKit.ImageWidth";

}  // namespace orvane
