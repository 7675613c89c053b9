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
      _blocks.push_back(_size + bytes.size() >= kLongPiece ? wholeBlock() : std::make_shared<std::string>());
    }
    const std::string_view piece = bytes.substr(0, kBlockSize - _blocks.back()->size());
    _blocks.back()->append(piece);
    _size += piece.size();
    bytes.remove_prefix(piece.size());
  }
}

Data ByteQueue::take(std::size_t limit) {
  if (empty() || limit == 0) return {};
  const std::string_view piece = std::string_view(*_blocks.front()).substr(_takenFromFront, limit);
  const Data slice(std::make_shared<Slice>(_blocks.front(), piece));

  _size -= piece.size();
  _takenFromFront += piece.size();
  if (_takenFromFront == _blocks.front()->size()) {
    _blocks.pop_front();
    _takenFromFront = 0;
  }
  return slice;
}

// Blocks go round: memory that was freed returns to the system, and faulting it in again costs more than the transfer.
std::shared_ptr<std::string> ByteQueue::wholeBlock() {
  if (!_spares) _spares = std::make_shared<Spares>();
  auto block = std::make_unique<std::string>();
  _spares->with([&block](std::vector<std::string>& spares) {
    if (spares.empty()) return spares.reserve(kMostSpares);
    block->swap(spares.back());
    spares.pop_back();
  });
  block->clear();
  block->reserve(kBlockSize);

  const auto giveBack = [weakSpares = std::weak_ptr(_spares)](std::string* used) {
    const std::unique_ptr<std::string> owner(used);
    if (const auto home = weakSpares.lock()) {
      home->with([used](std::vector<std::string>& spares) {
        if (spares.size() < kMostSpares) spares.push_back(std::move(*used));
      });
    }
  };
  return {block.release(), giveBack};
}

}  // namespace orvane
