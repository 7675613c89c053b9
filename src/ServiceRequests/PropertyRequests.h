// The service's requests that read and write properties. "RequestMaking.h" tells what they have in common.
//
// The information that they answer is that of `_getQVProperties`, for paths without the owner's name. A property's name
// that is no XML name is a mistake, and so is a value that XML cannot carry.
#pragma once

#include <atomic>

#include <OrvaneKit/DAVRequest/CollectionMethods.h>
#include <OrvaneKit/ServiceRequests/ResourceKeys.h>

#include "src/ServiceRequests/RequestMaking.h"

namespace orvane {

/// The key of a `QVDAVPropFind`'s information for its results.
inline constexpr char QVPropFindResultsInfo[] = "_QVPropFindResults";

/// Sets `kDAVErrorFailedDependency` on a write whose 207 holds a status outside 2xx, and `kDAVErrorGeneral` on one
/// whose 207 holds no response at all. The request must read property responses.
void failIfMultiStatusReportsFailure(OrvaneKitDAVRequest& request);

/// A PROPPATCH or a PROPFIND that judges no status.
class QVDAVPropertiesRequest : public OrvaneKitDAVRequest {
 public:
  /// `properties` maps local names in `nameSpace`, which is "DAV:" when empty, to values or to `kQVRemoveProp`. In
  /// `kQVSearchNamespace`, `context` holds the index options; without one the resource leaves the index.
  QVDAVPropertiesRequest(DAVSessionRef session, std::string_view path, const Dictionary& properties,
                         std::string_view nameSpace, const std::optional<Dictionary>& context);

  /// `properties` is what `_initForPropFindWithDepth` takes. Each response is mapped as soon as it has come, the
  /// unknown properties kept.
  QVDAVPropertiesRequest(DAVSessionRef session, std::string depth, std::string_view path,
                         const std::optional<Array>& properties);

  static std::shared_ptr<QVDAVPropertiesRequest> propPatchWithSession(DAVSessionRef session, std::string_view path,
                                                                      const Dictionary& properties,
                                                                      std::string_view nameSpace,
                                                                      const std::optional<Dictionary>& context) {
    return requestIn<QVDAVPropertiesRequest>(std::move(session), path, properties, nameSpace, context);
  }
  static std::shared_ptr<QVDAVPropertiesRequest> propFindRequestWithSession(DAVSessionRef session, std::string depth,
                                                                            std::string_view path,
                                                                            const std::optional<Array>& properties) {
    return requestIn<QVDAVPropertiesRequest>(std::move(session), std::move(depth), path, properties);
  }
};

/// Fails by `kPropertyRules`, and by a dependency when a property was refused.
class QVDAVPropPatch : public QVDAVPropertiesRequest {
 public:
  QVDAVPropPatch(DAVSessionRef session, std::string_view path, const Dictionary& properties, LockToken token,
                 std::string_view nameSpace, const std::optional<Dictionary>& context);

  static std::shared_ptr<QVDAVPropPatch> propPatchWithSession(DAVSessionRef session, std::string_view path,
                                                              const Dictionary& properties, LockToken token,
                                                              std::string_view nameSpace = {},
                                                              const std::optional<Dictionary>& context = std::nullopt) {
    return requestIn<QVDAVPropPatch>(std::move(session), path, properties, std::move(token), nameSpace, context);
  }

 protected:
  void finalizeOperation() override;
};

/// Asks for any properties, and keeps the unknown ones too. Fails by `kPropertyRules`; on a 207, with
/// `kDAVErrorGeneral` when it holds another document or names only other paths than the requested resource and those
/// below it, and by a dependency when it reports a failure of the requested resource itself.
class QVDAVPropFind : public QVDAVPropertiesRequest {
 public:
  QVDAVPropFind(DAVSessionRef session, std::string depth, std::string_view path, const std::optional<Array>& properties,
                bool includingParent)
      : QVDAVPropertiesRequest(std::move(session), std::move(depth), path, properties),
        _includeParent(includingParent) {}

  static std::shared_ptr<QVDAVPropFind> propFindWithSession(DAVSessionRef session, std::string depth,
                                                            std::string_view path,
                                                            const std::optional<Array>& properties,
                                                            bool includingParent) {
    return requestIn<QVDAVPropFind>(std::move(session), std::move(depth), path, properties, includingParent);
  }

  void setResultsReturnedInDictionary(bool inDictionary) { _returnDictionary = inDictionary; }

  /// The resources' information by path, or else as an array in the reply's order; none without a 207. A response that
  /// cannot be mapped is left out.
  Value results() const { return infoForKey(QVPropFindResultsInfo); }

 protected:
  void finalizeOperation() override;

 private:
  const bool _includeParent;
  std::atomic<bool> _returnDictionary = true;
};

/// Lists a collection; a member that cannot be mapped is left out. Fails by `kReadRules`; on a 207, with
/// `kDAVErrorGeneral` when it names neither the collection nor a path in it, and by a dependency when it reports a
/// failure of the collection itself.
class QVDAVListMembers : public OrvaneKitDAVListMembers {
 public:
  /// Each member is mapped as soon as it has come. Its responses then keep their hrefs, statuses and descriptions, but
  /// none of their propstats.
  QVDAVListMembers(DAVSessionRef session, DAVResource resource, bool showHidden);

  static std::shared_ptr<QVDAVListMembers> listMembersRequestWithSession(DAVSessionRef session, std::string_view path,
                                                                         bool showHidden) {
    return requestIn<QVDAVListMembers>(std::move(session), path, showHidden);
  }

 protected:
  void finalizeOperation() override;
};

/// Asks for properties of one resource. Fails by `kReadRules`; and on a 207, with `kDAVErrorGeneral` unless it holds
/// one response, and by a dependency when that response reports a failure of the whole resource.
class QVDAVGetProps : public QVDAVPropertiesRequest {
 public:
  QVDAVGetProps(DAVSessionRef session, std::string_view path, const std::optional<Array>& properties)
      : QVDAVPropertiesRequest(std::move(session), OrvaneKitDAVZeroDepth, path, properties) {}

  static std::shared_ptr<QVDAVGetProps> getPropsRequestWithSession(DAVSessionRef session, std::string_view path,
                                                                   const std::optional<Array>& properties) {
    return requestIn<QVDAVGetProps>(std::move(session), path, properties);
  }

  /// A dictionary; none without a response, or when it cannot be mapped.
  Value infos() const { return infoForKey(OrvaneKit_DAVResourceInfosInfo); }

  /// The response as it came, with each property's element and status; null unless a 207 has succeeded.
  std::shared_ptr<const OrvaneKitDAVPropFindResponse> response() const { return _response.get(); }

 protected:
  void finalizeOperation() override;

 private:
  Guarded<std::shared_ptr<const OrvaneKitDAVPropFindResponse>> _response;
};

/// Adds resources to the search index, or removes them; its responses are `DAVIndexResponse`s. Succeeds with 200 or
/// 207; fails as forbidden, not found, locked or by a dependency, and else with `kDAVErrorUnexpectedStatus`.
class QVDAVIndex : public OrvaneKitDAVRequest {
 public:
  /// `entries` maps escaped paths to `Null`, which removes, or to a dictionary of `kQVIndexOptions` and
  /// `kQVIndexProps`. An entry without a scope or without a part is left out.
  QVDAVIndex(DAVSessionRef session, std::string_view path, const Dictionary& entries);

 protected:
  void finalizeOperation() override;
};

}  // namespace orvane
