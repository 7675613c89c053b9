// The requests that change who may do what. `QVSecurity` describes their arguments.
#pragma once

#include <vector>

#include "src/ServiceRequests/AccessList.h"
#include "src/ServiceRequests/RequestMaking.h"

namespace orvane {

inline constexpr char QVDAVACLMethod[] = "ACL";

/// Writes a resource's own access list. It is never sent itself: it ends with the status and the error of its last
/// child. An argument from which no body can be made ends it with `kDAVErrorGeneral`.
class AccessListRequest : public OrvaneKitDAVRequest {
 public:
  void dispatch() final;

 protected:
  AccessListRequest(DAVSessionRef session, std::string path)
      : OrvaneKitDAVRequest(std::move(session)), _path(std::move(path)) {}

  const std::string& path() const { return _path; }

  /// What is to be written; none, with the error set, when nothing may be.
  virtual std::optional<AccessList> newList() = 0;

  /// Runs `child` and takes over its status and its error. Answers whether it has none.
  bool run(OrvaneKitDAVRequest& child);

 private:
  const std::string _path;
};

/// Replaces the whole list.
class QVDAVSetAccess final : public AccessListRequest {
 public:
  QVDAVSetAccess(Value access, std::string path, DAVSessionRef session)
      : AccessListRequest(std::move(session), std::move(path)), _access(std::move(access)) {}

  static std::shared_ptr<QVDAVSetAccess> setAccess(Value access, std::string path, DAVSessionRef session) {
    return session ? std::make_shared<QVDAVSetAccess>(std::move(access), std::move(path), std::move(session)) : nullptr;
  }

 private:
  std::optional<AccessList> newList() override;

  const Value _access;
};

/// Reads the list and replaces the entries of some principals. It writes nothing unless it has the whole list, since
/// whatever it left out would be erased.
class QVDAVACL final : public AccessListRequest {
 public:
  QVDAVACL(DAVSessionRef session, Value accessRights, std::string path, std::vector<std::string> principals)
      : AccessListRequest(std::move(session), std::move(path)),
        _principals(std::move(principals)),
        _accessRights(std::move(accessRights)) {}

  static std::shared_ptr<QVDAVACL> accessRightsRequest(Value accessRights, DAVSessionRef session, std::string path,
                                                       std::vector<std::string> principals) {
    return requestIn<QVDAVACL>(std::move(session), std::move(accessRights), std::move(path), std::move(principals));
  }

 private:
  std::optional<AccessList> newList() override;
  std::optional<AccessList> readList();

  const std::vector<std::string> _principals;
  const Value _accessRights;
};

/// What the requests share that carry a change to the server. They fail as not modified, and when a 207 reports a
/// failure.
class AccessChangeRequest : public OrvaneKitDAVRequest {
 protected:
  using OrvaneKitDAVRequest::OrvaneKitDAVRequest;

 private:
  void finalizeOperation() final;
};

/// Removes the own entries of everything below a collection.
class ResetAccessRequest final : public AccessChangeRequest {
 public:
  ResetAccessRequest(DAVSessionRef session, std::string_view path);
};

}  // namespace orvane
