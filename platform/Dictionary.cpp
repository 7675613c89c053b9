#include <algorithm>
#include <bit>

#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/Value.h>

#include "platform/Text.h"

namespace orvane {
namespace {

/// Up to this size, comparing every key is quicker than hashing one.
constexpr std::size_t kLargestUnindexed = 12;

std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

}  // namespace

Dictionary::Dictionary(std::initializer_list<value_type> entries) {
  reserve(entries.size());
  for (const auto& [key, value] : entries) set(key, value);
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> keys;
  keys.reserve(size());
  for (const auto& entry : _entries) keys.push_back(entry.first);
  return keys;
}

const Value& Dictionary::operator[](std::string_view key) const {
  static const Value* const kNone = new Value;
  const auto position = positionOf(key);
  return position ? _entries[*position].second : *kNone;
}

const Value& Dictionary::at(std::string_view key) const {
  const Value& value = (*this)[key];
  if (value.isNone()) throw InvalidArgumentException(concat("No value for the key \"", key, '"'));
  return value;
}

void Dictionary::set(std::string key, Value value) {
  if (value.isNone()) {
    erase(key);
  } else if (const auto position = positionOf(key)) {
    _entries[*position].second = std::move(value);
  } else {
    _entries.emplace_back(std::move(key), std::move(value));
    if (size() * 2 > _index.size()) {
      rebuildIndex();
    } else {
      addToIndex(size() - 1);
    }
  }
}

bool Dictionary::erase(std::string_view key) {
  const auto position = positionOf(key);
  if (!position) return false;
  _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(*position));
  rebuildIndex();
  return true;
}

std::optional<std::size_t> Dictionary::positionOf(std::string_view key) const {
  if (_index.empty()) {
    for (std::size_t position = 0; position < size(); ++position) {
      if (_entries[position].first == key) return position;
    }
    return std::nullopt;
  }
  const std::size_t mask = _index.size() - 1;
  for (std::size_t slot = hashOf(key) & mask; _index[slot] != 0; slot = (slot + 1) & mask) {
    if (_entries[_index[slot] - 1].first == key) return _index[slot] - 1;
  }
  return std::nullopt;
}

void Dictionary::addToIndex(std::size_t position) {
  const std::size_t mask = _index.size() - 1;
  std::size_t slot = hashOf(_entries[position].first) & mask;
  while (_index[slot] != 0) slot = (slot + 1) & mask;
  _index[slot] = static_cast<std::uint32_t>(position + 1);
}

void Dictionary::rebuildIndex() {
  _index.clear();
  if (size() <= kLargestUnindexed) return;
  _index.resize(std::bit_ceil(size() * 3));
  for (std::size_t position = 0; position < size(); ++position) addToIndex(position);
}

bool operator==(const Dictionary& a, const Dictionary& b) {
  return a.size() == b.size() &&
         std::all_of(a.begin(), a.end(), [&b](const auto& entry) { return b[entry.first] == entry.second; });
}

}  // namespace orvane
