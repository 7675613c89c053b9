// The tracking store's self-check, and the methods that serve it.
#include <cstdlib>

#include <OrvaneKit/TrackingCache/QVTrackingCache.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ScopeExit.h"
#include "platform/UUID.h"
#include "src/TrackingCache/TrackingStoreFile.h"

namespace orvane {

void QVTrackingCache::populateCache() {
  auto sites = std::make_unique<QVTrackingCollection>("Sites", "2");
  sites->addResource(std::make_unique<QVTrackingResource>("foo.html", "3"));
  sites->addResource(std::make_unique<QVTrackingResource>("bar.html", "4"));
  sites->addResource(std::make_unique<QVTrackingResource>("baz.html", "5"));
  auto web = std::make_unique<QVTrackingCollection>("Web", "1");
  web->addResource(std::move(sites));
  _file.get()->update([&](TrackingStore& store) {
    store.forget(*store.root);
    store.root->addResource(std::move(web));
  });
}

void QVTrackingCache::deleteResourcesWithGUIDsNotInSet(const Set& guids, Dictionary& removalDict) {
  RemovalRecords removals;
  _file.get()->update([&](TrackingStore& store) {
    orvane::deleteResourcesWithGUIDsNotInSet(*store.root, TextSet(guids.begin(), guids.end()), removals);
  });
  for (const QVTrackingResource* resource : removals.resources()) {
    const Dictionary* earlier = removalDict[resource->previousPath()].ifDictionary();
    Dictionary records = earlier ? *earlier : Dictionary();
    if (!records.contains(resource->guid())) records.set(resource->guid(), resource->changeInfo());
    removalDict.set(resource->previousPath(), std::move(records));
  }
}

std::string QVTrackingCache::_newGUID() { return makeUUID(); }

int QVTrackingCacheRunUnitTest() {
  const std::string folder = createTemporaryFolder(kTemporaryFolder, "orvanekit-");
  const ScopeExit removeFolder([&] { removeTree(folder); });
  QVTrackingCache cache(folder);

  cache.setTrackedPaths({"/Web/Sites", "/Web/Sites/foo"});
  cache.setTrackedPaths({"/Web/Sites", "/Web/Sites2"});
  cache.setTrackedPaths({"/Web/Sites"});
  for (const char* path : {"/Web/Sites/1.tiff", "/Web/Sites/Baz/1.tiff"}) {
    if (cache.isPathTracked(path)) continue;
    logLine("src/TrackingCache/QVTrackingCacheUnitTest:", __LINE__, ": failed assertion `isPathTracked(", path, ")'");
    std::abort();
  }

  cache.populateCache();
  const auto guidAt = [&](std::string_view path) -> Value { return Value(cache.infoForResourceAtPath(path))[kQVGuid]; };
  const Array entries{Dictionary{{kQVGuid, guidAt("/Web")}}, Dictionary{{kQVGuid, guidAt("/Web/Sites")}},
                      Dictionary{{kQVGuid, guidAt("/Web/Sites/foo.html")}, {kQVLocation, "/Web/foo2.html"}},
                      Dictionary{{kQVGuid, guidAt("/Web/Sites/bar.html")}, {kQVContentVersion, 1}}};
  return cache.applyChanges(entries, true, true);
}

}  // namespace orvane
