#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/Guarded.h>

namespace orvane {

/// Bytes that wait for their reader. They are copied on the way in, and not again on the way out.
class ByteQueue {
 public:
  std::size_t size() const { return _size; }
  bool empty() const { return _size == 0; }

  void append(std::string_view bytes);

  /// Up to `limit` bytes from the front, and no more than lie in one block.
  Data take(std::size_t limit);

 private:
  using Spares = Guarded<std::vector<std::string>>;

  static constexpr std::size_t kBlockSize = 64 << 10;
  static constexpr std::size_t kMostSpares = 32;

  std::shared_ptr<std::string> wholeBlock();

  std::shared_ptr<Spares> _spares;  // Whichever thread lets go of a block last puts it here.
  std::deque<std::shared_ptr<std::string>> _blocks;
  std::size_t _size = 0;
  std::size_t _takenFromFront = 0;
};

}  // namespace orvane
