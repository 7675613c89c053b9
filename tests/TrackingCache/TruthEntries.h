#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/TrackingCache/QVTrackingCache.h>

namespace orvane::test {

/// A truth entry; that of a collection when `location` ends in "/".
inline Dictionary entry(std::string_view guid, std::string_view location, int contentVersion = 1,
                        int propertiesVersion = 1) {
  return {{kQVGuid, guid},
          {kQVLocation, location},
          {kQVIsCollection, location.ends_with('/')},
          {kQVContentVersion, contentVersion},
          {kQVPropertiesVersion, propertiesVersion}};
}

inline Set receiptsOf(const Array& changes) {
  Set receipts;
  for (const Value& change : changes) receipts.insert(change[kQVChangeReceipt].asString());
  return receipts;
}

/// "GUID location" for each change record, with a "-" before that of a removed resource.
inline std::vector<std::string> summaryOf(const Array& changes) {
  std::vector<std::string> summary;
  for (const Value& change : changes) {
    summary.push_back((change[kQVResourceRemoved].boolValue() ? "-" : "") + change[kQVGuid].asString() + ' ' +
                      change[kQVLocation].asString());
  }
  return summary;
}

}  // namespace orvane::test
