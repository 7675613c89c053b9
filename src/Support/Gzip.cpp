// The gzip framing (RFC 1952) that the service speaks: a header without optional fields, then raw deflate data.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

#include <OrvaneKit/Support/QVUtilities.h>

#include "platform/ScopeExit.h"

namespace orvane {
namespace {

constexpr std::string_view kMemberHeader("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10);
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;

/// Deflate may pack a thousand bytes into one, so the bytes that a server sends would not bound what they unpack to.
/// Feeds and documents pack far less well: this many bytes always unpack, and this many more for each byte packed.
constexpr std::size_t kFreeUnpackedBytes = 8 << 20;
constexpr std::size_t kGreatestUnpacking = 64;

/// Feeds `input` to `stream` and appends what comes out to `output`, none when that would exceed `most` bytes. `step`
/// is told whether the input is all there.
template <typename Step>
std::optional<Data> pump(z_stream& stream, std::string_view input, std::string output, std::size_t most, Step step) {
  std::array<char, 4096> chunk;
  for (int status = Z_OK; status != Z_STREAM_END;) {
    if (stream.avail_in == 0) {
      stream.next_in = reinterpret_cast<const Bytef*>(input.data());
      stream.avail_in = static_cast<uInt>(std::min<std::size_t>(input.size(), std::numeric_limits<uInt>::max()));
      input.remove_prefix(stream.avail_in);
    }
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = chunk.size();
    status = step(input.empty());
    if (status != Z_OK && status != Z_STREAM_END) return std::nullopt;
    output.append(chunk.data(), chunk.size() - stream.avail_out);
    if (output.size() > most) return std::nullopt;
  }
  return Data(std::move(output));
}

}  // namespace

std::optional<Data> QVUtilities::_gzipData(const Data& data) {
  z_stream stream = {};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return std::nullopt;
  }
  const ScopeExit end([&] { deflateEnd(&stream); });
  return pump(stream, data.view(), std::string(kMemberHeader), std::numeric_limits<std::size_t>::max(),
              [&](bool isLast) { return deflate(&stream, isLast ? Z_FINISH : Z_NO_FLUSH); });
}

std::optional<Data> QVUtilities::_gunzipData(const Data& data) {
  z_stream stream = {};
  if (data.view().size() < kMemberHeader.size() || inflateInit2(&stream, kRawWindowBits) != Z_OK) return std::nullopt;
  const ScopeExit end([&] { inflateEnd(&stream); });
  const std::string_view packed = data.view().substr(kMemberHeader.size());
  return pump(stream, packed, {}, kFreeUnpackedBytes + kGreatestUnpacking * packed.size(),
              [&](bool) { return inflate(&stream, Z_NO_FLUSH); });
}

}  // namespace orvane
