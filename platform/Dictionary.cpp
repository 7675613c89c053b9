/*
 * Keeps entries in insertion order in one heap block, a counted head followed by the entries,
 * which copies of a dictionary share until one of them changes. Both set and erase go through
 * ownEntries, which first moves to a new block when the present one is shared or too small. Small
 * dictionaries are searched entry by entry; larger ones have a hash table whose slots hold an
 * entry's position plus 1, with 0 for a free slot.
 */
#include <algorithm>
#include <bit>
#include <memory>
#include <new>

#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/Value.h>

#include "platform/Text.h"

namespace orvane {
namespace {

/// Up to this size, comparing every key is quicker than hashing one.
constexpr std::size_t kLargestUnindexed = 12;

/// Room for this many entries at first, so that a small dictionary does not move its entries at every step.
constexpr std::size_t kFirstCapacity = 4;

std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

}  // namespace

// Made whole first, so that the destructor frees the block when a store throws.
Dictionary::Dictionary(std::initializer_list<value_type> entries) : Dictionary() {
  reserve(entries.size());
  for (const auto& [key, value] : entries) set(key, value);
}

Dictionary::Dictionary(const Dictionary& other) noexcept : _storage(other._storage) {
  // Relaxed is enough, since `other` holds the block and keeps it alive during the copy.
  if (_storage) _storage->owners.fetch_add(1, std::memory_order_relaxed);
}

Dictionary& Dictionary::operator=(const Dictionary& other) noexcept {
  // The local copy makes self-assignment harmless, and releases the old block when it goes out of
  // scope.
  Dictionary copy(other);
  std::swap(_storage, copy._storage);
  return *this;
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
  Dictionary taken(std::move(other));
  std::swap(_storage, taken._storage);
  return *this;
}

Dictionary::~Dictionary() {
  // Only the last owner goes on to free the block. The ordering makes everything the other owners
  // did with it happen before that.
  if (!_storage || _storage->owners.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  std::destroy_n(_storage->entries(), _storage->size);
  delete[] _storage->slots;
  _storage->~Storage();
  ::operator delete(_storage);
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> keys;
  keys.reserve(size());
  for (const auto& entry : *this) keys.push_back(entry.first);
  return keys;
}

const Value& Dictionary::operator[](std::string_view key) const {
  // Never deleted, so references to it stay valid even while static objects are being destroyed.
  static const Value* const kNone = new Value;
  const auto position = positionOf(key);
  return position ? begin()[*position].second : *kNone;
}

const Value& Dictionary::at(std::string_view key) const {
  const Value& value = (*this)[key];
  if (value.isNone()) throw InvalidArgumentException(concat("No value for the key \"", key, '"'));
  return value;
}

void Dictionary::set(std::string key, Value value) {
  // No entry is ever stored with an empty value, so operator[] can answer one for a missing key.
  if (value.isNone()) {
    erase(key);
  } else if (const auto position = positionOf(key)) {
    // The position found before still holds, because moving to another block keeps the order.
    ownEntries(size())[*position].second = std::move(value);
  } else {
    const std::size_t end = size();
    const std::size_t capacity = _storage ? _storage->capacity : 0;
    // Capacity goes 4, 8, 16 and so on. When there is room, the present capacity is asked for, and
    // the entries move only if the block is shared.
    value_type* const entries = ownEntries(end < capacity ? capacity : std::max(kFirstCapacity, capacity * 2));
    new (entries + end) value_type(std::move(key), std::move(value));
    // Counted only once it has been constructed, since the destructor destroys `size` entries.
    _storage->size = static_cast<std::uint32_t>(end + 1);
    // Keeps at least half of the slots free, which also ends every probe. The 13th entry makes the
    // first table, bit_ceil(39) = 64 slots; the 33rd brings 66 > 64 and a table of 128.
    if (size() * 2 > _storage->slotCount) {
      rebuildIndex();
    } else {
      addToIndex(end);
    }
  }
}

bool Dictionary::erase(std::string_view key) {
  const auto position = positionOf(key);
  if (!position) return false;
  value_type* const entries = ownEntries(size());
  std::move(entries + *position + 1, entries + size(), entries + *position);
  std::destroy_at(entries + size() - 1);
  --_storage->size;
  // The entries behind the gap have moved down by one, so their slots are out of date.
  rebuildIndex();
  return true;
}

void Dictionary::reserve(std::size_t size) {
  if (size > (_storage ? _storage->capacity : 0)) moveTo(size);
}

std::optional<std::size_t> Dictionary::positionOf(std::string_view key) const {
  const value_type* const entries = begin();
  if (!_storage || _storage->slotCount == 0) {
    for (std::size_t position = 0; position < size(); ++position) {
      if (entries[position].first == key) return position;
    }
    return std::nullopt;
  }
  // The slot count is a power of two, so the mask takes the hash modulo that count and wraps the
  // probe around.
  const std::size_t mask = _storage->slotCount - 1;
  const std::uint32_t* const slots = _storage->slots;
  for (std::size_t slot = hashOf(key) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
    if (entries[slots[slot] - 1].first == key) return slots[slot] - 1;
  }
  return std::nullopt;
}

Dictionary::value_type* Dictionary::ownEntries(std::size_t capacity) {
  // A count of 1 means that nobody else can read the entries, so they may be changed in place.
  if (!_storage || _storage->capacity < capacity || _storage->owners.load(std::memory_order_acquire) != 1) {
    moveTo(capacity);
  }
  return _storage->entries();
}

void Dictionary::moveTo(std::size_t capacity) {
  static_assert(sizeof(Storage) % alignof(value_type) == 0, "The entries follow the head without padding");
  capacity = std::max(capacity, size());
  void* const block = ::operator new(sizeof(Storage) + capacity * sizeof(value_type));
  auto* const storage = new (block) Storage{{1}, 0, static_cast<std::uint32_t>(capacity), 0, nullptr};
  // Owns the new block from here on and frees it if a copy throws. After the swap at the end, it
  // releases the old block instead.
  Dictionary moved;
  moved._storage = storage;
  if (_storage) {
    // Only what nobody else holds may be moved; a copy may throw, and then leaves this dictionary as it was. The
    // entries keep their positions, so the index stays right.
    const std::uint32_t* const slots = _storage->slots;
    if (_storage->owners.load(std::memory_order_acquire) == 1) {
      std::uninitialized_move_n(_storage->entries(), size(), storage->entries());
      storage->size = _storage->size;
      storage->slots = std::exchange(_storage->slots, nullptr);
    } else {
      std::uninitialized_copy_n(_storage->entries(), size(), storage->entries());
      // Still 0 while the copies are made: if one throws, uninitialized_copy_n destroys those it
      // has made, and the destructor must not do so again.
      storage->size = _storage->size;
      if (slots) {
        storage->slots = new std::uint32_t[_storage->slotCount];
        std::copy_n(slots, _storage->slotCount, storage->slots);
      }
    }
    storage->slotCount = slots ? _storage->slotCount : 0;
  }
  std::swap(_storage, moved._storage);
}

void Dictionary::shrinkToFit() {
  // A shared block is left alone, because copying it would take more memory instead of less.
  if (_storage && _storage->capacity > size() && _storage->owners.load(std::memory_order_acquire) == 1) {
    moveTo(size());
  }
}

void Dictionary::addToIndex(std::size_t position) {
  const std::size_t mask = _storage->slotCount - 1;
  std::size_t slot = hashOf(begin()[position].first) & mask;
  while (_storage->slots[slot] != 0) slot = (slot + 1) & mask;
  _storage->slots[slot] = static_cast<std::uint32_t>(position + 1);
}

void Dictionary::rebuildIndex() {
  delete[] std::exchange(_storage->slots, nullptr);
  // Set before the allocation. If that throws, lookups fall back to comparing every key.
  _storage->slotCount = 0;
  if (size() <= kLargestUnindexed) return;
  const std::size_t slotCount = std::bit_ceil(size() * 3);
  _storage->slots = new std::uint32_t[slotCount]();
  _storage->slotCount = static_cast<std::uint32_t>(slotCount);
  for (std::size_t position = 0; position < size(); ++position) addToIndex(position);
}

bool operator==(const Dictionary& a, const Dictionary& b) {
  // Order does not count. Keys are unique, so with equal sizes it is enough to find every entry of
  // `a` in `b`.
  return a._storage == b._storage || (a.size() == b.size() && std::all_of(a.begin(), a.end(), [&b](const auto& entry) {
                                        return b[entry.first] == entry.second;
                                      }));
}

}  // namespace orvane
