#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// Immutable bytes. Copies share them, and any thread may read them.
class ORVANE_EXPORT Data {
 public:
  /// Where bytes live when they are not simply in memory: in a mapped file, say.
  class Storage {
   public:
    virtual ~Storage() = default;

    /// The contents, valid for as long as the storage lives.
    virtual std::string_view bytes() const = 0;

    /// The number of bytes. A storage that knows it without loading its contents overrides this.
    virtual std::uint64_t length() const { return bytes().size(); }
  };

  Data() = default;
  explicit Data(std::string bytes);
  explicit Data(std::string_view bytes) : Data(std::string(bytes)) {}
  explicit Data(const char* text) : Data(std::string(text)) {}
  explicit Data(std::shared_ptr<const Storage> storage) : _storage(std::move(storage)) {}

  /// The bytes, valid for as long as this object or a copy of it lives.
  std::string_view view() const { return _storage ? _storage->bytes() : std::string_view(""); }
  std::uint64_t size() const { return _storage ? _storage->length() : 0; }
  bool empty() const { return size() == 0; }

  /// The storage, if it is a `T`.
  template <typename T>
  const T* storageAs() const {
    return dynamic_cast<const T*>(_storage.get());
  }

  friend bool operator==(const Data& a, const Data& b) { return a.view() == b.view(); }

 private:
  std::shared_ptr<const Storage> _storage;
};

}  // namespace orvane
