#include <iterator>

#include <OrvaneKit/DAVRequest/CollectionMethods.h>

#include "src/DAVRequest/RequestPieces.h"

namespace orvane {
namespace {

Array commonProperties() { return {std::begin(OrvaneKit_commonProperties), std::end(OrvaneKit_commonProperties)}; }

Dictionary infosOf(const OrvaneKitDAVPropFindResponse& response) {
  return OrvaneKit_getInfosFromPoperties(response, response.path());
}

}  // namespace

OrvaneKitDAVGetInfos::OrvaneKitDAVGetInfos(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVPropFindMethod, std::move(resource)) {
  _initForPropFindWithDepth(*this, OrvaneKitDAVZeroDepth, commonProperties());
}

void OrvaneKitDAVGetInfos::finalizeOperation() {
  if (!judgeStatus({207}, {kForbidden, kNotFound})) return;

  const DAVPropFindResponses found = propFindResponses(*this);
  if (found.size() != 1) return setDAVError(kDAVErrorGeneral);
  setInfo(infosOf(*found.front()), OrvaneKit_DAVResourceInfosInfo);
  removeInfoForKey(OrvaneKit_DAVMultiStatusBodyReaderInfo);
}

OrvaneKitDAVListMembers::OrvaneKitDAVListMembers(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource,
                                                 bool showHidden)
    : OrvaneKitDAVListMembers(std::move(session), std::move(resource), showHidden,
                              responseClass<OrvaneKitDAVPropFindResponse>) {}

OrvaneKitDAVListMembers::OrvaneKitDAVListMembers(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource,
                                                 bool showHidden, DAVResponseClass makeResponse)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVPropFindMethod, std::move(resource)), _showHidden(showHidden) {
  _initForPropFindWithDepth(*this, OrvaneKitDAVOneDepth, commonProperties(), makeResponse);
}

void OrvaneKitDAVListMembers::finalizeOperation() {
  if (!judgeStatus({207}, {kForbidden, kNotFound})) return;

  Array members;
  for (const auto& response : memberResponses(*this, _showHidden)) members.emplace_back(infosOf(*response));
  setInfo(std::move(members), OrvaneKit_DAVMembersInfo);
  removeInfoForKey(OrvaneKit_DAVMultiStatusBodyReaderInfo);
}

OrvaneKitDAVMakeCollection::OrvaneKitDAVMakeCollection(std::shared_ptr<OrvaneKitDAVSession> session,
                                                       DAVResource resource)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVMakeCollectionMethod, std::move(resource)) {}

void OrvaneKitDAVMakeCollection::finalizeOperation() { judgeStatus({201}, {kForbidden, kLocked}); }

OrvaneKitDAVMakePath::OrvaneKitDAVMakePath(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVMakePathMethod, std::move(resource)) {
  _initReaderWithClass(*this);
}

void OrvaneKitDAVMakePath::finalizeOperation() {
  judgeStatus({200, 201, 204, 207}, {kForbidden, kNotFound, kLocked, kFailedDependency});
}

OrvaneKitDAVDelete::OrvaneKitDAVDelete(std::shared_ptr<OrvaneKitDAVSession> session, DAVResource resource)
    : DAVMethodRequest(std::move(session), OrvaneKitDAVDeleteMethod, std::move(resource)) {
  _initReaderWithClass(*this);
}

void OrvaneKitDAVDelete::finalizeOperation() {
  judgeStatus({200, 204}, {{207, kDAVErrorFailedDependency}, kForbidden, kNotFound, kLocked, kFailedDependency});
}

}  // namespace orvane
