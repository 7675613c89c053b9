// What a multistatus reply says of one resource (RFC 4918, 13). Any thread may read a response.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNode.h>

namespace orvane {

/// One "DAV:response" element.
class ORVANE_EXPORT OrvaneKitDAVMultiStatusResponse {
 public:
  OrvaneKitDAVMultiStatusResponse() = default;
  explicit OrvaneKitDAVMultiStatusResponse(OrvaneKitDAVXMLNode node) { readXMLNode(std::move(node)); }
  virtual ~OrvaneKitDAVMultiStatusResponse() = default;

  /// The last href, and those whose "href-type" is "source" and "target". None when missing or no URL.
  const std::optional<URL>& href() const { return _href; }
  const std::optional<URL>& sourceHref() const { return _sourceHref; }
  const std::optional<URL>& targetHref() const { return _targetHref; }

  /// The decoded path of `href`, with its trailing "/" if it has one; empty without an href.
  std::string path() const { return _href ? _href->path() : std::string(); }

  /// 0 when the response has none of its own.
  int statusCode() const { return _statusCode; }

  /// As markup.
  const std::optional<std::string>& responseDescription() const { return _responseDescription; }

 protected:
  /// A subclass calls this in its own constructor, where its `handleResponseSubnode` is in force.
  void readXMLNode(OrvaneKitDAVXMLNode node);

  /// Is offered every other child element, and may move from it. Answers whether it had a use for it.
  virtual bool handleResponseSubnode(OrvaneKitDAVXMLNode& /*node*/) { return false; }

  void setStatusCode(int status) { _statusCode = status; }

 private:
  void readHref(const OrvaneKitDAVXMLNode& node);

  std::optional<URL> _href;
  std::optional<URL> _sourceHref;
  std::optional<URL> _targetHref;
  std::optional<std::string> _responseDescription;
  int _statusCode = 0;
};

/// A response of the search index. Without a status of its own it has that of its last "DAV:propstat".
class ORVANE_EXPORT DAVIndexResponse : public OrvaneKitDAVMultiStatusResponse {
 public:
  explicit DAVIndexResponse(OrvaneKitDAVXMLNode node);

 private:
  bool handleResponseSubnode(OrvaneKitDAVXMLNode& node) override;

  int _propStatCode = 0;
};

/// The name of the `Exception` for a property that a reply did not carry.
inline constexpr char OrvaneKitDAVNoPropertyException[] = "DAVNoPropertyException";

/// A response to PROPFIND or PROPPATCH: properties, in groups by their status.
class ORVANE_EXPORT OrvaneKitDAVPropFindResponse : public OrvaneKitDAVMultiStatusResponse {
 public:
  /// Property elements by their full names. Each key lies within its element.
  using Properties = std::map<std::string_view, OrvaneKitDAVXMLNode>;

  explicit OrvaneKitDAVPropFindResponse(OrvaneKitDAVXMLNode node) { readXMLNode(std::move(node)); }

  const std::map<int, Properties>& categorizedProperties() const { return _categorizedProperties; }

  /// Empty when there is no such group.
  const Properties& propertiesWithStatusCode(int status) const;
  const Properties& properties() const { return propertiesWithStatusCode(200); }

  /// The status of a group that holds the property; 0 when none does.
  int statusCodeForKey(std::string_view name) const;

  // The rest looks at the group of status 200 alone.

  /// Null when the property is missing.
  const OrvaneKitDAVXMLNode* propertyForKey(std::string_view name) const;

  /// The markup inside the property, and the resource's length. Both throw an `Exception` named
  /// `OrvaneKitDAVNoPropertyException` when the property is missing.
  std::string _getPropertyForKey(std::string_view name) const { return requiredProperty(name).content(); }
  std::int64_t getContentLength() const;

  /// None, null or false when the property is missing.
  std::optional<Date> creationDate() const;
  std::optional<std::string> getDisplayName() const;
  const OrvaneKitDAVXMLNode* ressourceType() const { return propertyForKey(OrvaneKitDAVXMLResourceTypeNodeName); }
  bool isCollection() const;
  bool isFolder() const { return isCollection(); }

 private:
  bool handleResponseSubnode(OrvaneKitDAVXMLNode& node) override;
  const OrvaneKitDAVXMLNode& requiredProperty(std::string_view name) const;

  std::map<int, Properties> _categorizedProperties;
};

/// Makes the object for one "DAV:response" element. `responseClass<DAVIndexResponse>` is such a function.
using DAVResponseClass = std::shared_ptr<const OrvaneKitDAVMultiStatusResponse> (*)(OrvaneKitDAVXMLNode&&);

template <typename Response = OrvaneKitDAVMultiStatusResponse>
std::shared_ptr<const OrvaneKitDAVMultiStatusResponse> responseClass(OrvaneKitDAVXMLNode&& node) {
  return std::make_shared<Response>(std::move(node));
}

/// Keys of a resource's information.
inline constexpr char OrvaneKitDAVPathInfo[] = "URI";                            ///< Always there.
inline constexpr char OrvaneKitDAVDisplayNameInfo[] = "DAV:displayname";         ///< Else the path's last component.
inline constexpr char OrvaneKitDAVContentLengthInfo[] = "DAV:getcontentlength";  ///< An integer.
inline constexpr char OrvaneKitDAVContentTypeInfo[] = "DAV:getcontenttype";      ///< Without its parameters.
inline constexpr char OrvaneKitDAVIsCollectionInfo[] = "IsCollection";           ///< A boolean.
inline constexpr char OrvaneKitDAVIsLockedInfo[] = "IsLocked";                   ///< A boolean, if the server tells.
inline constexpr char OrvaneKitDAVLockTokenInfo[] = "LockToken";
inline constexpr char OrvaneKitDAVLockOwnerInfo[] = "LockOwner";

/// The information, under the keys above, that `response` gives of the resource at `path`.
ORVANE_EXPORT Dictionary OrvaneKit_getInfosFromPoperties(const OrvaneKitDAVPropFindResponse& response,
                                                         std::string_view path);

/// "/a/b" for "/ann/a/b". A path of one segment stays as it is.
ORVANE_EXPORT std::string OrvaneKit_removeUserName(std::string_view path);

}  // namespace orvane
