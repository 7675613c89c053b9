/*
 * Keeps the bytes given to a Data in an immutable string behind a shared pointer, and exposes them
 * as a view.
 */
#include <OrvaneKit/platform/Data.h>

namespace orvane {
namespace {

class MemoryStorage final : public Data::Storage {
 public:
  explicit MemoryStorage(std::string bytes) : _bytes(std::move(bytes)) {}
  std::string_view bytes() const override { return _bytes; }

 private:
  const std::string _bytes;
};

}  // namespace

Data::Data(std::string bytes) : _storage(std::make_shared<MemoryStorage>(std::move(bytes))) {}

}  // namespace orvane
