#include <bit>

#include <OrvaneKit/Support/MD5.h>

namespace orvane {
namespace {

constexpr std::size_t kBlockSize = QV_MD5Context::kBlockSize;

// RFC 1321, 3.4: what each step adds, and how far the steps of each round rotate.
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kRotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

QV_MD5Digest QV_MD5(std::string_view bytes) {
  QV_MD5Context context;
  QV_MD5Init(context);
  QV_MD5Update(context, bytes);
  return QV_MD5Final(context);
}

void QV_MD5Init(QV_MD5Context& context) { context = {.state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}}; }

void QV_MD5Update(QV_MD5Context& context, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t filled = context.length % kBlockSize;
    const std::size_t count = bytes.copy(context.buffer.data() + filled, kBlockSize - filled);
    bytes.remove_prefix(count);
    context.length += count;
    if (filled + count == kBlockSize) QV_MD5Transform(context, context.buffer);
  }
}

QV_MD5Digest QV_MD5Final(QV_MD5Context& context) {
  const auto addByte = [&context](std::uint64_t number) {
    const char byte = static_cast<char>(number);
    QV_MD5Update(context, {&byte, 1});
  };

  // RFC 1321, 3.1 and 3.2: a one bit, zeros, and the length in bits fill the last block.
  const std::uint64_t bits = context.length * 8;
  addByte(0x80);
  while (context.length % kBlockSize != kBlockSize - sizeof bits) addByte(0);
  for (std::size_t i = 0; i < sizeof bits; ++i) addByte(bits >> 8 * i);

  QV_MD5Digest digest;
  for (std::size_t i = 0; i < digest.size(); ++i)
    digest[i] = static_cast<std::uint8_t>(context.state[i / 4] >> i % 4 * 8);
  context = {};
  return digest;
}

void QV_MD5Transform(QV_MD5Context& context, std::span<const char, kBlockSize> block) {
  std::uint32_t words[16] = {};
  for (std::size_t i = 0; i < kBlockSize; ++i)
    words[i / 4] |= std::uint32_t{static_cast<std::uint8_t>(block[i])} << i % 4 * 8;

  std::array<std::uint32_t, 4> state = context.state;
  for (std::size_t step = 0; step < std::size(kSines); ++step) {
    const auto [a, b, c, d] = state;
    const std::size_t round = step / 16;
    const std::uint32_t mixes[] = {(b & c) | (~b & d), (b & d) | (c & ~d), b ^ c ^ d, c ^ (b | ~d)};
    const std::size_t picks[] = {step, 5 * step + 1, 3 * step + 5, 7 * step};
    const std::uint32_t sum = a + mixes[round] + words[picks[round] % 16] + kSines[step];
    state = {d, b + std::rotl(sum, kRotations[round][step % 4]), b, c};
  }
  for (std::size_t i = 0; i < state.size(); ++i) context.state[i] += state[i];
}

}  // namespace orvane
