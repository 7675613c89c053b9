#pragma once

#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

class QVIndexUtilities {
 public:
  struct Entry {
    Dictionary options;
    Dictionary properties;
  };

  QVIndexUtilities() = delete;

  /// Splits a caller's index attributes into what `QVDAVIndex` takes. Anything but a dictionary gives the defaults.
  /// Where a list of tags or scopes belongs, a set serves too, and any other value is a list of one.
  static Entry processIndexAttributes(const Value& attributes, std::string_view ownerName);
};

}  // namespace orvane
