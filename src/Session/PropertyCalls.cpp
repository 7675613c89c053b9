// The session's calls that read and write properties, list collections and ask for the quota.
#include <algorithm>
#include <limits>

#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/Text.h"
#include "src/ServiceRequests/PropertyRequests.h"
#include "src/Session/SessionPaths.h"

namespace orvane {
namespace {

constexpr std::int64_t kUnknownBytes = -1;

void _attributesRequestPostHandler(QVTransaction& transaction) {
  transaction._setResult(transaction._requestAs<QVDAVGetProps>().infos());
}

void _basicAttributesRequestPostHandler(QVTransaction& transaction) {
  const Value infos = transaction._requestAs<QVDAVGetProps>().infos();
  if (infos.isNone()) return;
  Dictionary basic;
  for (const char* key : _basicAttributes) basic.set(key, infos[key]);
  transaction._setResult(std::move(basic));
}

void _listRequestPostHandler(QVTransaction& transaction) {
  transaction._setResult(transaction._requestAs<QVDAVListMembers>().members());
}

void _propFindRequestPostHandler(QVTransaction& transaction) {
  transaction._setResult(transaction._requestAs<QVDAVPropFind>().results());
}

/// The service counts blocks; what is not above 0 is no count, and stays as it is.
std::int64_t bytesOf(const Value& blocksText) {
  constexpr std::int64_t kBlockSize = 512;
  constexpr std::int64_t kMostBlocks = std::numeric_limits<std::int64_t>::max() / kBlockSize;
  if (!blocksText.ifString()) return kUnknownBytes;
  const std::int64_t blocks = leadingInteger(blocksText.asString()).value_or(kUnknownBytes);
  return blocks > 0 ? std::min(blocks, kMostBlocks) * kBlockSize : blocks;
}

void _quotaAttributesRequestPostHandler(QVTransaction& transaction) {
  const auto& request = transaction._requestAs<QVDAVPropFind>();
  const Value results = request.results();
  const std::string root = OrvaneKitstringByURLUnquoting(request.uri());

  // The server may name the owner's folder with or without its trailing "/".
  Value entry = results[OrvaneKit_removeUserName(root)];
  if (entry.isNone()) entry = results[OrvaneKit_removeUserName(_removeTrailingSlash(root))];

  const std::int64_t quota = bytesOf(entry[OrvaneKitDAVXMLQuotaNodeName]);
  const std::int64_t used = bytesOf(entry[OrvaneKitDAVXMLQuotaUsedNodeName]);
  if (quota == kUnknownBytes && used == kUnknownBytes) return;
  transaction._setResult(Dictionary{{kQVVelloxQuotaInBytes, quota}, {kQVVelloxSpaceUsedInBytes, used}});
}

std::shared_ptr<QVDAVPropFind> newPropFind(const QVVelloxSession& disk, std::string_view path, const std::string& depth,
                                           const std::optional<Array>& properties, bool includingParent) {
  return unlessRefused([&] {
    return QVDAVPropFind::propFindWithSession(disk._sessionData(), depth, disk._velloxPathForURI(path), properties,
                                              includingParent);
  });
}

}  // namespace

QVTransactionRef QVVelloxSession::basicAttributesAtPath(std::string_view path) {
  auto request = QVDAVGetProps::getPropsRequestWithSession(_sessionData(), _velloxPathForURI(path),
                                                           attributeList(_basicAttributes));
  return _dispatchRequest(std::move(request), _basicAttributesRequestPostHandler, true);
}

QVTransactionRef QVVelloxSession::extendedAttributesAtPath(std::string_view path) {
  return _attributes(attributeList(_extendedAttributes), path);
}

QVTransactionRef QVVelloxSession::_attributes(const Array& names, std::string_view path) {
  auto request = unlessRefused(
      [&] { return QVDAVGetProps::getPropsRequestWithSession(_sessionData(), _velloxPathForURI(path), names); });
  return _dispatchRequest(std::move(request), _attributesRequestPostHandler, true);
}

QVTransactionRef QVVelloxSession::listCollectionAtPath(std::string_view path) {
  auto request = QVDAVListMembers::listMembersRequestWithSession(_sessionData(), _velloxPathForURI(path), true);
  return _dispatchRequest(std::move(request), _listRequestPostHandler, true);
}

QVTransactionRef QVVelloxSession::quotaAttributes() {
  auto request = QVDAVPropFind::propFindWithSession(_sessionData(), OrvaneKitDAVZeroDepth, pathOnDiskOf(owner(), "/"),
                                                    Array{"quota", "quotaused"}, true);
  return autoDispatch(newTransaction(std::move(request), _quotaAttributesRequestPostHandler, true));
}

QVTransactionRef QVVelloxSession::_issuePropPatchAtPath(std::string_view path, const Dictionary& properties,
                                                        std::string_view nameSpace) {
  const std::string uri = _velloxPathForURI(path);
  auto request = unlessRefused([&] {
    return QVDAVPropPatch::propPatchWithSession(_sessionData(), uri, properties, _lockTokenForURI(uri), nameSpace);
  });
  if (QVTransactionRef refusal = refusalOfWrite(request, {{path, uri}})) return refusal;
  return request ? autoDispatch(newTransaction(std::move(request))) : nullptr;
}

QVTransactionRef QVVelloxSession::_issuePropFindAtPath(std::string_view path, const std::string& depth,
                                                       const std::optional<Array>& properties, bool includingParent) {
  auto request = newPropFind(*this, path, depth, properties, includingParent);
  return request ? autoDispatch(newTransaction(std::move(request), _propFindRequestPostHandler)) : nullptr;
}

QVTransactionRef QVVelloxSession::_listCollectionAtPath(std::string_view path, const std::optional<Array>& properties) {
  auto request = newPropFind(*this, path, OrvaneKitDAVOneDepth, properties, false);
  if (!request) return nullptr;
  request->setResultsReturnedInDictionary(false);
  return autoDispatch(newTransaction(std::move(request), _propFindRequestPostHandler));
}

}  // namespace orvane
