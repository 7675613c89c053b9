#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane {

/// A table that any thread may read and change.
///
/// The values that it lets go of are destroyed after its lock is released, so their destructors may use the table,
/// and the lock may be taken inside any other.
template <typename T>
class ThreadSafeMutableDictionary {
 public:
  /// A copy of the value, which outlives a removal by another thread; none when the key is missing.
  std::optional<T> objectForKey(const std::string& key) const {
    const std::lock_guard lock(_lock);
    const auto entry = _realDictionary.find(key);
    return entry == _realDictionary.end() ? std::nullopt : std::optional<T>(entry->second);
  }

  /// Stores `object`, unless it is a null pointer.
  void setObject(T object, std::string key) {
    if (isNull(object)) return;
    Node replaced;
    const std::lock_guard lock(_lock);
    replaced = _realDictionary.extract(key);
    _realDictionary.emplace(std::move(key), std::move(object));
  }

  /// Stores `value`; none, or a null pointer, removes the key.
  void setValue(std::optional<T> value, std::string key) {
    if (value && !isNull(*value)) {
      setObject(std::move(*value), std::move(key));
    } else {
      removeObjectForKey(key);
    }
  }

  void removeObjectForKey(const std::string& key) {
    Node removed;
    const std::lock_guard lock(_lock);
    removed = _realDictionary.extract(key);
  }

  /// Removes the key's value only while it is still `expected`, so that one stored since it was read stays.
  void removeObjectForKey(const std::string& key, const T& expected) {
    Node removed;
    const std::lock_guard lock(_lock);
    if (const auto entry = _realDictionary.find(key); entry != _realDictionary.end() && entry->second == expected) {
      removed = _realDictionary.extract(entry);
    }
  }

  /// A copy of the keys, in no particular order.
  std::vector<std::string> keyEnumerator() const {
    const std::lock_guard lock(_lock);
    std::vector<std::string> keys;
    keys.reserve(_realDictionary.size());
    for (const auto& entry : _realDictionary) keys.push_back(entry.first);
    return keys;
  }

  std::size_t count() const {
    const std::lock_guard lock(_lock);
    return _realDictionary.size();
  }

 private:
  using Table = std::unordered_map<std::string, T>;
  using Node = typename Table::node_type;

  static bool isNull([[maybe_unused]] const T& object) {
    if constexpr (requires { *object; }) {
      return !object;
    } else {
      return false;
    }
  }

  mutable std::mutex _lock;
  Table _realDictionary;  // Guarded by _lock.
};

}  // namespace orvane
