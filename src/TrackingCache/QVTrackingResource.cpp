// A node's place in the tree and in its chain of proxies, and its receipts.
#include "src/TrackingCache/QVTrackingResource.h"

#include <OrvaneKit/TrackingCache/QVTrackingCache.h>

#include "platform/Text.h"
#include "platform/UUID.h"
#include "src/TrackingCache/QVTrackingCollection.h"

namespace orvane {

std::unique_ptr<QVTrackingResource> QVTrackingResource::create(std::string_view name, std::string_view guid,
                                                               bool isCollection) {
  if (isCollection) return std::make_unique<QVTrackingCollection>(name, guid);
  return std::make_unique<QVTrackingResource>(name, guid);
}

QVTrackingCollection* QVTrackingResource::asCollection() {
  return isCollection() ? static_cast<QVTrackingCollection*>(this) : nullptr;
}

const QVTrackingCollection* QVTrackingResource::asCollection() const {
  return isCollection() ? static_cast<const QVTrackingCollection*>(this) : nullptr;
}

void QVTrackingResource::setIsRemoved(bool isRemoved) {
  if (std::exchange(_isRemoved, isRemoved) != isRemoved) _changeReceipt = makeUUID();
}

std::string QVTrackingResource::path() const {
  std::vector<const QVTrackingResource*> line;
  for (const QVTrackingResource* each = this; each->_parent; each = each->_parent) line.push_back(each);
  std::string path = line.empty() || root() ? "/" : line.back()->_parent->_previousPath;
  for (; !line.empty(); line.pop_back()) append(path, line.back()->_name, line.back()->isCollection() ? "/" : "");
  return path;
}

const QVTrackingResource* QVTrackingResource::root() const {
  const QVTrackingResource* top = this;
  while (top->_parent) top = top->_parent;
  return top->_name.empty() ? top : nullptr;
}

const std::string& QVTrackingResource::parentGuid() const {
  return _parent && !_parent->_guid.empty() ? _parent->_guid : _previousParentGuid;
}

void QVTrackingResource::markIncomplete() {
  for (QVTrackingResource* each = this; each; each = each->_parent) {
    if (each->isCollection()) each->_contentVersion = kUnknownVersion;
  }
}

std::unique_ptr<QVTrackingResource> QVTrackingResource::detach() {
  _previousPath = path();
  _previousParentGuid = _parent->_guid;
  return _parent->deleteResource(*this);
}

void QVTrackingResource::notePreviousPath(std::string path) {
  _previousPath = std::move(path);
  _previousParentGuid = _parent->_guid;
}

std::unique_ptr<QVTrackingResource> QVTrackingResource::proxy() {
  std::unique_ptr<QVTrackingResource> proxy = create(_name, _guid, isCollection());
  proxy->_isProxy = true;
  linkProxy(*proxy);
  return proxy;
}

void QVTrackingResource::linkProxy(QVTrackingResource& proxy) {
  proxy._proxiedResource = this;
  proxy._proxy = std::exchange(_proxy, &proxy);
  if (proxy._proxy) proxy._proxy->_proxiedResource = &proxy;
}

QVTrackingResource* QVTrackingResource::releaseProxy() {
  QVTrackingResource* proxy = _proxy;
  if (!proxy) return nullptr;
  proxy->leaveChain();
  proxy->_isProxy = false;
  return proxy;
}

void QVTrackingResource::leaveChain() {
  if (_proxiedResource) _proxiedResource->_proxy = _proxy;
  if (_proxy) _proxy->_proxiedResource = _proxiedResource;
  _proxiedResource = _proxy = nullptr;
}

void QVTrackingResource::_deleteProxy() {
  while (QVTrackingResource* proxy = releaseProxy()) proxy->_parent->deleteResource(*proxy);
}

bool QVTrackingResource::acknowledgeChangeReceipt(std::string_view receipt) {
  if (_changeReceipt.empty() || receipt != _changeReceipt) return false;
  _changeReceipt.clear();
  _previousPath.clear();
  _isGuidAcknowledged = true;
  _deleteProxy();
  return true;
}

std::string QVTrackingResource::resourceAddedReceipt() const {
  return QVTrackingCache::resourceAddedReceiptWithGUID(_guid, _contentVersion);
}

std::string QVTrackingResource::contentChangedReceipt() const {
  return QVTrackingCache::contentChangedReceiptWithGUID(_guid, _contentVersion);
}

std::string QVTrackingResource::propertiesChangedReceipt() const {
  return QVTrackingCache::propertiesChangedReceiptWithGUID(_guid, _propertiesVersion);
}

std::string QVTrackingResource::parentChangedReceipt() const {
  return QVTrackingCache::parentChangedReceiptWithGUID(_guid, parentGuid());
}

std::string QVTrackingResource::nameChangedReceipt() const {
  return QVTrackingCache::nameChangedReceiptWithGUID(_guid);
}

std::string QVTrackingResource::resourceRemovedReceipt() const {
  return QVTrackingCache::resourceRemovedReceiptWithGUID(_guid);
}

}  // namespace orvane
