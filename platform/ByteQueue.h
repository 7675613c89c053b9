#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Data.h>

namespace orvane {

/// Bytes that wait for their reader. They are copied on the way in, and not again on the way out.
class ByteQueue {
 public:
  std::size_t size() const { return _size; }
  bool empty() const { return _size == 0; }

  void append(std::string_view bytes);

  /// Up to `limit` bytes from the front. Only more than `kBlockSize` of them, or a run that an earlier small limit has
  /// left astride two blocks, need joining.
  Data take(std::size_t limit);

 private:
  static constexpr std::size_t kBlockSize = 64 << 10;

  std::string_view front(std::size_t limit) const;
  void drop(std::size_t count);

  std::deque<std::shared_ptr<std::string>> _blocks;
  std::size_t _size = 0;
  std::size_t _takenFromFront = 0;
};

}  // namespace orvane
