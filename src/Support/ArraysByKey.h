#pragma once

#include <map>
#include <string>
#include <vector>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// Gathers a dictionary of arrays, whose keys are in the order in which they first came.
class ArraysByKey {
 public:
  Array& operator[](const std::string& key) {
    const auto [entry, isNew] = _arrays.try_emplace(key);
    if (isNew) _keys.push_back(key);
    return entry->second;
  }

  Dictionary dictionary() const {
    Dictionary all;
    for (const std::string& key : _keys) all.set(key, _arrays.at(key));
    return all;
  }

 private:
  std::vector<std::string> _keys;
  std::map<std::string, Array> _arrays;
};

}  // namespace orvane
