/*
 * Answers WebDAV requests from an in-memory tree of resources under _root, with no network
 * involved. performAction picks a handler by method name, and the handler returns a finished
 * response. Handlers for something that must already exist go through withResource, which finds
 * the resource and checks the request's conditions first. PUT, MKCOL and the destinations of MOVE
 * and COPY instead use Place, which splits a path into a parent collection and a new name. The
 * handlers take _mutex before they touch the tree and hold it until the answer is built, so
 * requests from several threads run one after another.
 */
#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/DAVRequest/DAVTestServer.h>

#include "platform/HTTPStatus.h"
#include "platform/Path.h"
#include "platform/PercentEncoding.h"
#include "platform/Text.h"
#include "src/DAVRequest/DAVTestDocuments.h"
#include "src/DAVRequest/RequestPieces.h"

namespace orvane {
namespace {

using Resource = std::shared_ptr<DAVTestResource>;

DAVTestResponse answer(int status) { return DAVTestResponse(status); }

// The headers are drawn from the resource at the moment of the call, so make changes to the
// resource before answering with it.
DAVTestResponse answer(int status, const Resource& resource, std::optional<Data> body = {}) {
  return DAVTestResponse(status, std::move(body), _returnHeadersForResource(*resource));
}

// The version goes up before the headers are built, so that the reply describes the resource as it
// is after the change.
DAVTestResponse answerChanged(const Resource& resource) {
  resource->incrementContentVersion();
  return answer(kStatusOK, resource);
}

Dictionary conditionsIn(const HTTPHeaders& headers) {
  return _parseIfHeader(headers.get(kTrackingConditionHeader).value_or(""));
}

/// The library's own UNLOCK puts the token in angle brackets (RFC 4918, 10.5).
DAVTestResource::Token tokenIn(const HTTPHeaders& headers) {
  const std::string* const token = headers.find(OrvaneKitDAVLockTokenHeader);
  // Trimming accepts both spellings: "<abc>" and "abc" give the token abc. No header gives no
  // token, which the resource then judges.
  return token ? DAVTestResource::Token(trim(*token, "<>")) : std::nullopt;
}

// A header that does not parse as a URL gives an empty path. Place turns that into a null parent,
// and MOVE and COPY answer it with "precondition failed".
std::string destinationIn(const HTTPHeaders& headers) {
  const std::optional<URL> url = URL::parse(headers.get(OrvaneKitDAVDestinationHeader).value_or(""));
  return url ? std::string(url->escapedPath()) : "";
}

/// Where a path puts a resource. The parent is null when there is no such collection.
struct Place {
  // Decoding comes before splitting: "/a/b%20c" becomes "/a/b c", so the parent is looked up at
  // "/a" and the name is "b c". An escaped slash therefore separates components like a plain one.
  // An empty path leaves the parent null.
  Place(DAVTestCollection& root, std::string_view escapedPath) {
    const std::string path = percentDecodeOrKeep(escapedPath);
    if (!path.empty()) parent = asCollection(root.resourceWithPath(removingLastPathComponent(path)));
    name = lastPathComponent(path);
  }

  std::shared_ptr<DAVTestCollection> parent;
  std::string name;
};

/// New resources, with GUIDs of their own and without locks.
Resource copyOf(const Resource& source, const std::string& name) {
  // Collections are copied recursively. Each member's version is raised here, but not that of the
  // outermost copy: copyPath does that through answerChanged once the copy has been added.
  if (const auto collection = asCollection(source)) {
    const auto copy = DAVTestCollection::collectionWithName(name);
    for (const Resource& child : collection->children()) {
      const Resource member = copyOf(child, child->name());
      member->incrementContentVersion();
      // The collection was just made and holds no lock, so no token is needed to add to it.
      copy->addResource(member, {});
    }
    return copy;
  }
  const Resource copy = DAVTestResource::resourceWithName(name);
  copy->setData(source->data(), {});
  return copy;
}

}  // namespace

DAVTestServer& DAVTestServer::sharedServer() {
  // Created on first use and never destroyed, so that it stays usable while other static objects
  // are torn down at exit.
  static auto* const server = new DAVTestServer;
  return *server;
}

// Returns no response at all for a method that none of the branches knows, which lets the caller
// tell that apart from an error status.
std::optional<DAVTestResponse> DAVTestServer::performAction(std::string_view method, std::string_view path,
                                                            std::optional<Data> data, const HTTPHeaders& headers) {
  const std::string action = uppercase(method);
  if (action == OrvaneKitDAVGetMethod) {
    // A GET with a query string asks for the truth feed of the resource, not for its data.
    return path.find('?') == path.npos ? getDataFromPath(path, headers) : issueTruthQueryForPath(path, headers);
  }
  if (action == OrvaneKitDAVPutMethod) return putData(std::move(data), path, headers);
  if (action == OrvaneKitDAVDeleteMethod) return deletePath(path, headers);
  if (action == OrvaneKitDAVLockMethod) return lockPath(path, headers);
  if (action == OrvaneKitDAVUnlockMethod) return unlockPath(path, headers);
  if (action == OrvaneKitDAVMoveMethod) return movePath(path, destinationIn(headers), headers);
  if (action == OrvaneKitDAVCopyMethod) return copyPath(path, destinationIn(headers), headers);
  if (action == OrvaneKitDAVMakeCollectionMethod) return makeCollectionAtPath(path, headers);
  if (action == OrvaneKitDAVMakePathMethod) return makeCollectionsAtPath(path, headers);
  return std::nullopt;
}

// Runs the action with _mutex held and a non-null resource that meets the conditions. A missing
// resource is answered before the conditions are looked at. Actions may work on the tree directly,
// without locking for themselves.
template <typename Action>
DAVTestResponse DAVTestServer::withResource(std::string_view path, const HTTPHeaders& headers, Action action) {
  const std::lock_guard lock(_mutex);
  const Resource resource = _root->resourceWithPath(percentDecodeOrKeep(path));
  if (!resource) return answer(kStatusNotFound);
  return resource->meetsConditions(conditionsIn(headers)) ? action(resource)
                                                          : answer(kStatusPreconditionFailed, resource);
}

// Does not use withResource, because the target may not exist yet: a missing resource is created
// in its parent first and then filled like an existing one.
DAVTestResponse DAVTestServer::putData(std::optional<Data> data, std::string_view path, const HTTPHeaders& headers) {
  const std::lock_guard lock(_mutex);
  const Place place(*_root, path);
  if (!place.parent) return answer(kStatusPreconditionFailed);

  const Dictionary conditions = conditionsIn(headers);
  Resource resource = place.parent->resourceWithName(place.name);
  if (!resource) {
    resource = DAVTestResource::resourceWithName(place.name);
    // Conditions describe an existing resource, so a request that carries them cannot create one.
    // The test comes first, so that nothing is added to the tree in that case.
    if (!conditions.empty() || !place.parent->addResource(resource, tokenIn(headers))) return answer(kStatusConflict);
  }
  if (!resource->meetsConditions(conditions)) return answer(kStatusPreconditionFailed, resource);
  if (resource->isCollection()) return answer(kStatusMethodNotAllowed, resource);
  // The bytes are copied: a body may be backed by a file that changes later.
  if (data) data = Data(data->view());
  return resource->setData(std::move(data), tokenIn(headers)) ? answerChanged(resource)
                                                              : answer(kStatusConflict, resource);
}

DAVTestResponse DAVTestServer::getDataFromPath(std::string_view path, const HTTPHeaders& headers) {
  return withResource(path, headers, [](const Resource& resource) {
    return resource->isCollection() ? answer(kStatusMethodNotAllowed, resource)
                                    : answer(kStatusOK, resource, resource->data());
  });
}

DAVTestResponse DAVTestServer::issueTruthQueryForPath(std::string_view path, const HTTPHeaders& headers) {
  // The query is cut off before the lookup: "/a/b?x" finds "/a/b".
  return withResource(path.substr(0, path.find('?')), headers, [](const Resource& resource) {
    return answer(kStatusOK, resource, _truthFeedForResource(resource));
  });
}

DAVTestResponse DAVTestServer::deletePath(std::string_view path, const HTTPHeaders& headers) {
  return withResource(path, headers, [&](const Resource& resource) {
    const auto parent = resource->parent();
    // A resource without a parent, such as the root, has no collection to be deleted from and is
    // refused.
    if (!parent || !parent->deleteResource(resource, tokenIn(headers)))
      return answer(kStatusMethodNotAllowed, resource);
    parent->incrementContentVersion();
    return answer(kStatusOK, resource);
  });
}

DAVTestResponse DAVTestServer::lockPath(std::string_view path, const HTTPHeaders& headers) {
  return withResource(path, headers, [](const Resource& resource) {
    // No token means that the lock was not granted. Otherwise the client gets the token twice, in
    // the header and in the lock discovery body.
    const DAVTestResource::Token token = resource->lock();
    if (!token) return answer(kStatusLocked, resource);
    Dictionary replyHeaders = _returnHeadersForResource(*resource);
    replyHeaders.set(OrvaneKitDAVLockTokenHeader, token);
    return DAVTestResponse(kStatusOK, lockDiscoveryForToken(*token), std::move(replyHeaders));
  });
}

DAVTestResponse DAVTestServer::unlockPath(std::string_view path, const HTTPHeaders& headers) {
  return withResource(path, headers, [&](const Resource& resource) {
    return answer(resource->unlockWithToken(tokenIn(headers)) ? kStatusOK : kStatusConflict, resource);
  });
}

DAVTestResponse DAVTestServer::movePath(std::string_view path, std::string_view destination,
                                        const HTTPHeaders& headers) {
  return withResource(path, headers, [&](const Resource& resource) {
    const Place place(*_root, destination);
    if (!place.parent) return answer(kStatusPreconditionFailed);
    // Checked before anything is detached. Moving "/a" to "/a/b/c" would hang a below its own
    // descendant, and the whole branch could no longer be reached from the root.
    if (place.parent->isWithin(*resource)) return answer(kStatusConflict, resource);

    const DAVTestResource::Token token = tokenIn(headers);
    const auto oldParent = resource->parent();
    // Kept for the way back, since setName overwrites it before the new parent has accepted the
    // resource.
    const std::string oldName = resource->name();
    if (!oldParent->deleteResource(resource, token)) return answer(kStatusMethodNotAllowed);
    oldParent->incrementContentVersion();
    // The resource is renamed while it belongs to no collection, between leaving the old parent
    // and joining the new one.
    resource->setName(place.name);
    if (place.parent->addResource(resource, token)) {
      place.parent->incrementContentVersion();
      return answer(kStatusOK, resource);
    }
    // The new parent refused, so the old name is restored first and the resource then goes back
    // where it was.
    resource->setName(oldName);
    oldParent->addResource(resource, token);
    return answer(kStatusMethodNotAllowed, resource);
  });
}

DAVTestResponse DAVTestServer::copyPath(std::string_view path, std::string_view destination,
                                        const HTTPHeaders& headers) {
  return withResource(path, headers, [&](const Resource& resource) {
    const Place place(*_root, destination);
    if (!place.parent) return answer(kStatusPreconditionFailed);
    // The copy is complete before it joins the tree. Copying "/a" to "/a/b" therefore ends, as the
    // copy is not among the children being walked.
    const Resource copy = copyOf(resource, place.name);
    return place.parent->addResource(copy, tokenIn(headers)) ? answerChanged(copy) : answer(kStatusConflict);
  });
}

DAVTestResponse DAVTestServer::makeCollectionAtPath(std::string_view path, const HTTPHeaders& headers) {
  const std::lock_guard lock(_mutex);
  const Place place(*_root, path);
  // The collection does not exist yet, so the conditions are tested against its parent.
  if (!place.parent || !place.parent->meetsConditions(conditionsIn(headers))) return answer(kStatusPreconditionFailed);
  const Resource collection = DAVTestCollection::collectionWithName(place.name);
  return place.parent->addResource(collection, tokenIn(headers)) ? answerChanged(collection) : answer(kStatusConflict);
}

// Creates the missing collections along a path. For "/a/b/c" with just "/a" present, the loop
// steps into a, makes b and c, and reports c.
DAVTestResponse DAVTestServer::makeCollectionsAtPath(std::string_view path, const HTTPHeaders& headers) {
  if (!path.starts_with('/')) return answer(kStatusConflict);
  const std::lock_guard lock(_mutex);
  const std::string plainPath = percentDecodeOrKeep(path);
  std::shared_ptr<DAVTestCollection> collection = _root;
  Resource reported = _root;
  for (const std::string_view name : pathComponents(plainPath)) {
    Resource member = collection->resourceWithName(name);
    if (member) {
      reported = collection;
    } else {
      reported = member = DAVTestCollection::collectionWithName(std::string(name));
      if (!collection->addResource(member, tokenIn(headers))) return answer(kStatusConflict);
      member->incrementContentVersion();
    }
    collection = asCollection(member);
    // An existing member that is not a collection cannot hold the rest of the path.
    if (!collection) return answer(kStatusConflict);
  }
  return answer(kStatusOK, reported);
}

std::string DAVTestServer::description() const {
  const std::lock_guard lock(_mutex);
  return _root->description();
}

}  // namespace orvane
