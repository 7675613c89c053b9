// The requests that describe, list, make and remove resources. `DAVMethodRequest` tells what they have in common.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <OrvaneKit/DAVRequest/DAVMethodRequest.h>
#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>

namespace orvane {

/// Asks for the information of one resource. Succeeds with a 207 that holds one response; fails as forbidden or not
/// found, and with `kDAVErrorGeneral` for any other 207.
class ORVANE_EXPORT OrvaneKitDAVGetInfos : public DAVMethodRequest {
 public:
  OrvaneKitDAVGetInfos(Session session, DAVResource resource);

  static std::shared_ptr<OrvaneKitDAVGetInfos> getInfosRequestWithURL(const URL& url) {
    return withURL<OrvaneKitDAVGetInfos>(url);
  }
  static std::shared_ptr<OrvaneKitDAVGetInfos> getInfosRequestWithSession(Session session, DAVResource resource) {
    return withSession<OrvaneKitDAVGetInfos>(std::move(session), std::move(resource));
  }

  /// A dictionary from `OrvaneKit_getInfosFromPoperties`; none unless the request has succeeded.
  Value infos() const { return infoForKey(OrvaneKit_DAVResourceInfosInfo); }

 protected:
  void finalizeOperation() override;
};

/// Lists a collection. Succeeds with 207; fails as forbidden or not found.
class ORVANE_EXPORT OrvaneKitDAVListMembers : public DAVMethodRequest {
 public:
  /// A hidden member's name begins with ".".
  OrvaneKitDAVListMembers(Session session, DAVResource resource, bool showHidden);

  static std::shared_ptr<OrvaneKitDAVListMembers> listMembersRequestWithURL(const URL& url, bool showHidden) {
    return withURL<OrvaneKitDAVListMembers>(url, showHidden);
  }
  static std::shared_ptr<OrvaneKitDAVListMembers> listMembersRequestWithSession(Session session, DAVResource resource,
                                                                                bool showHidden) {
    return withSession<OrvaneKitDAVListMembers>(std::move(session), std::move(resource), showHidden);
  }

  bool showHidden() const { return _showHidden; }

  /// An array of the members' information, in the reply's order; none unless the request has succeeded.
  Value members() const { return infoForKey(OrvaneKit_DAVMembersInfo); }

 protected:
  /// For a subclass whose `makeResponse` makes `OrvaneKitDAVPropFindResponse`s of its own.
  OrvaneKitDAVListMembers(Session session, DAVResource resource, bool showHidden, DAVResponseClass makeResponse);

  void finalizeOperation() override;

 private:
  const bool _showHidden;
};

/// Makes a collection. Succeeds with 201; fails as forbidden or locked.
class ORVANE_EXPORT OrvaneKitDAVMakeCollection : public DAVMethodRequest {
 public:
  OrvaneKitDAVMakeCollection(Session session, DAVResource resource);

  static std::shared_ptr<OrvaneKitDAVMakeCollection> makeCollectionRequestWithURL(const URL& url) {
    return withURL<OrvaneKitDAVMakeCollection>(url);
  }
  static std::shared_ptr<OrvaneKitDAVMakeCollection> makeCollectionRequestWithSession(Session session,
                                                                                      DAVResource resource) {
    return withSession<OrvaneKitDAVMakeCollection>(std::move(session), std::move(resource));
  }

 protected:
  void finalizeOperation() override;
};

/// Makes a collection and its missing parents, by a method of the service's own. Succeeds with 200, 201, 204 or 207;
/// fails as forbidden, not found, locked or by a dependency.
class ORVANE_EXPORT OrvaneKitDAVMakePath : public DAVMethodRequest {
 public:
  OrvaneKitDAVMakePath(Session session, DAVResource resource);

  static std::shared_ptr<OrvaneKitDAVMakePath> makePathRequestWithURL(const URL& url) {
    return withURL<OrvaneKitDAVMakePath>(url);
  }
  static std::shared_ptr<OrvaneKitDAVMakePath> makePathRequestWithSession(Session session, DAVResource resource) {
    return withSession<OrvaneKitDAVMakePath>(std::move(session), std::move(resource));
  }

  /// The paths that a multistatus reply tells of.
  std::vector<std::string> dependenciesList() const { return responsePaths(*this); }

 protected:
  void finalizeOperation() override;
};

/// Removes a resource, or a collection with all in it. Succeeds with 200 or 204; fails as forbidden, not found or
/// locked, and by a dependency when some members could not be removed.
class ORVANE_EXPORT OrvaneKitDAVDelete : public DAVMethodRequest {
 public:
  OrvaneKitDAVDelete(Session session, DAVResource resource);

  static std::shared_ptr<OrvaneKitDAVDelete> deleteRequestWithURL(const URL& url) {
    return withURL<OrvaneKitDAVDelete>(url);
  }
  static std::shared_ptr<OrvaneKitDAVDelete> deleteRequestWithSession(Session session, DAVResource resource) {
    return withSession<OrvaneKitDAVDelete>(std::move(session), std::move(resource));
  }

  /// The paths that stood in the way.
  std::vector<std::string> dependenciesList() const { return responsePaths(*this); }

 protected:
  void finalizeOperation() override;
};

}  // namespace orvane
