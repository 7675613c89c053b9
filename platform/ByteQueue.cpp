#include "platform/ByteQueue.h"

#include <algorithm>
#include <utility>

namespace orvane {
namespace {

class Slice final : public Data::Storage {
 public:
  Slice(std::shared_ptr<const std::string> block, std::string_view bytes) : _block(std::move(block)), _bytes(bytes) {}

  std::string_view bytes() const override { return _bytes; }

 private:
  const std::shared_ptr<const std::string> _block;
  const std::string_view _bytes;
};

}  // namespace

void ByteQueue::append(std::string_view bytes) {
  // A short reply gets no more memory than it needs; a piece this long suggests that more will follow.
  constexpr std::size_t kLongPiece = 8 << 10;
  while (!bytes.empty()) {
    // Slices point into a block from which bytes were taken, so that one must not change any more.
    const bool lastIsShared = _blocks.size() == 1 && _takenFromFront > 0;
    if (_blocks.empty() || lastIsShared || _blocks.back()->size() == kBlockSize) {
      _blocks.push_back(std::make_shared<std::string>());
      if (_size + bytes.size() >= kLongPiece) _blocks.back()->reserve(kBlockSize);
    }
    const std::string_view piece = bytes.substr(0, kBlockSize - _blocks.back()->size());
    _blocks.back()->append(piece);
    _size += piece.size();
    bytes.remove_prefix(piece.size());
  }
}

Data ByteQueue::take(std::size_t limit) {
  const std::size_t count = std::min(limit, _size);
  if (count == 0) return {};
  if (const std::string_view piece = front(count); piece.size() == count) {
    const Data slice(std::make_shared<Slice>(_blocks.front(), piece));
    drop(count);
    return slice;
  }

  std::string joined;
  joined.reserve(count);
  while (joined.size() < count) {
    const std::string_view piece = front(count - joined.size());
    joined += piece;
    drop(piece.size());
  }
  return Data(std::move(joined));
}

std::string_view ByteQueue::front(std::size_t limit) const {
  return std::string_view(*_blocks.front()).substr(_takenFromFront, limit);
}

void ByteQueue::drop(std::size_t count) {
  _size -= count;
  _takenFromFront += count;
  if (_takenFromFront < _blocks.front()->size()) return;
  _blocks.pop_front();
  _takenFromFront = 0;
}

}  // namespace orvane
