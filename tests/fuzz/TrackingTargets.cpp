#include <OrvaneKit/TrackingCache/TrackingKeys.h>

#include "platform/ArchiveFormat.h"
#include "platform/Text.h"
#include "src/TrackingCache/ApplyEntries.h"
#include "src/TrackingCache/QVTruthFeed.h"
#include "src/TrackingCache/TrackingArchive.h"
#include "src/TrackingCache/TrackingPaths.h"
#include "tests/fuzz/Targets.h"

namespace orvane::fuzz {
namespace {

/// A feed, or else words such as "g/a/b/", a GUID of one letter and a location, which mutate into other trees far more
/// often than markup does.
Array entriesIn(std::string_view text) {
  if (text.starts_with('<')) return QVTruthFeed(text).resources().value_or(Array());
  Array entries;
  for (const std::string_view word : split(text, " ")) {
    if (word.empty()) continue;
    entries.emplace_back(Dictionary{{kQVGuid, word.substr(0, 1)},
                                    {kQVLocation, word.size() > 1 ? Value(word.substr(1)) : Value()},
                                    {kQVIsCollection, word.ends_with('/')},
                                    {kQVContentVersion, text.size() % 2}});
  }
  return entries;
}

void apply(TrackingStore& store, std::string_view text, bool createChangeReceipts, const Set& completePaths) {
  const Array entries = entriesIn(text);
  applyEntries({entries.begin(), entries.end()}, createChangeReceipts, completePaths, *store.root, store.removals);
}

void acknowledgeWithin(TrackingStore& store, std::string_view path) {
  Set receipts;
  for (const Value& change : store.changes()) {
    if (isWithin(change[kQVLocation].description(), path)) receipts.insert(change[kQVChangeReceipt].asString());
  }
  require(store.acknowledge(receipts), "A receipt that was handed out is known");
}

/// Each line is a step: a letter that says what to do, and entries or a path.
void play(TrackingStore& store, std::string_view script) {
  for (const std::string_view line : split(script, "\n")) {
    if (line.empty()) continue;
    const std::string_view text = line.substr(1);
    switch (line.front()) {
      case 'A':
        acknowledgeWithin(store, _standardizePath(text));
        break;
      case 'C':
        apply(store, text, /*createChangeReceipts=*/true, {"/"});
        break;
      case 'F':
        store.removeHistory(_standardizePath(text));
        break;
      case 'Q':
        apply(store, text, /*createChangeReceipts=*/false, {});
        break;
      case 'T':
        store.setTrackedPaths({_standardizePath(text)});
        break;
      default:
        apply(store, text, /*createChangeReceipts=*/true, {});
    }
  }
}

/// Throws unless every node has one owner and every proxy is in one chain, which the decoder checks.
TrackingStore reloaded(const TrackingStore& store) { return unarchiveStore(archiveStore(store)); }

/// No mutation would get past the checksum, so the input is only what lies between the signature and the trailer.
std::optional<TrackingStore> storeOf(std::string_view objects) {
  std::string bytes = concat(archive::kSignature, objects);
  archive::appendFixed(bytes, bytes.size(), archive::kLengthSize);
  archive::appendFixed(bytes, archive::checksumOf(bytes), archive::kChecksumSize);
  try {
    return unarchiveStore(Data(std::move(bytes)));
  } catch (const InvalidArchiveException&) {
    return std::nullopt;
  }
}

}  // namespace

void truthFeed(std::string_view input) {
  TrackingStore store;
  store.trackedPaths = {"/"};
  play(store, input);
  store = reloaded(store);

  TextSet guids;
  for (const QVTrackingResource* resource : subtreeOf(*store.root)) {
    if (resource->isProxy() || resource->guid().empty()) continue;
    require(guids.insert(resource->guid()).second, "A resource is in one place");
  }

  store.trackedPaths = {"/"};
  acknowledgeWithin(store, "/");
  store.indexChanges();
  require(store.changes().empty() && !store.hasUnacknowledgedChanges("/"), "Every change can be acknowledged");
}

void storeFile(std::string_view input) {
  std::optional<TrackingStore> store = storeOf(input);
  if (!store) return;
  store->indexChanges();
  store->hasUnacknowledgedChanges("/a/b");
  store->changes();
  describeStore(*store, [](std::string_view) {});
  play(*store, "P1/c/ 2/a/ 3/a/b\nF/c/b\nC1/a/ 4/d\nT/a");
  reloaded(*store);
}

}  // namespace orvane::fuzz
