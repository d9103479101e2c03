// The writer's LZ and Huffman encoders. They share nothing with the reader's
// decoders, so a round trip checks two readings of the format against each
// other.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/archive_writer.h"

namespace zark::test {
namespace {

// Matches under four bytes are sent as literals, and the hash reads four bytes. 8195 is 4 plus the
// largest length code, 8191: five bits in the code byte plus one extra byte (255 × 32 + 31). A
// distance code fits in at most three bytes.
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 8195;
constexpr std::size_t kMaxDistance = std::size_t{1} << 24;
constexpr int kChainDepth = 32;
constexpr int kHashBits = 16;

// Packs four bytes little-endian, multiplies and keeps the top 16 bits as an index into head; at +
// 4 must not pass the end.
std::uint32_t HashAt(std::string_view in, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= std::uint32_t{static_cast<std::uint8_t>(in[at + i])} << (8 * i);
  return (value * 2654435761u) >> (32 - kHashBits);
}

// Writes little-endian over bytes that must already exist.
void PutU32(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
}

// Most significant bit first, as the Huffman header is read.
class HeaderBits {
 public:
  // The low `count` bits of value go out most significant first, each byte filled from bit 7 down;
  // Write(5, 3) on an empty writer gives 0b10100000.
  void Write(std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used_ == 0) out_.push_back('\0');
      if (((value >> i) & 1) != 0) out_.back() = static_cast<char>(out_.back() | (0x80 >> used_));
      used_ = (used_ + 1) % 8;
    }
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  int used_ = 0;
};

int BitLength(std::uint64_t value) {
  int length = 0;
  while (value != 0) {
    ++length;
    value >>= 1;
  }
  // At least one bit, so zero still writes one bit.
  return std::max(length, 1);
}

}  // namespace

std::string EncodeArchiveLz(std::string_view in) {
  std::array<std::size_t, 256> counts{};
  for (char c : in) ++counts[static_cast<std::uint8_t>(c)];
  // The escape is the least frequent byte (the lowest on ties); a literal equal to it is doubled,
  // and a match's code byte skips the escape's value (v ≥ escape is sent as v + 1), so the pair
  // after an escape tells a match from a doubled literal.
  const auto escape =
      static_cast<std::uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());

  // Bytes 0 to 7 hold the two sizes written at the end; byte 8 holds the escape.
  std::string out(9, '\0');
  out[8] = static_cast<char>(escape);
  // head holds the newest position for each hash and previous links to older ones; -1 ends a
  // chain.
  std::vector<std::int64_t> head(std::size_t{1} << kHashBits, -1);
  std::vector<std::int64_t> previous(in.size(), -1);
  const auto insert = [&](std::size_t at) {
    if (at + kMinMatch > in.size()) return;
    const std::uint32_t hash = HashAt(in, at);
    previous[at] = head[hash];
    head[hash] = static_cast<std::int64_t>(at);
  };

  std::size_t i = 0;
  while (i < in.size()) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    if (i + kMinMatch <= in.size()) {
      const std::size_t limit = std::min(kMaxMatch, in.size() - i);
      std::int64_t candidate = head[HashAt(in, i)];
      for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
        const auto from = static_cast<std::size_t>(candidate);
        // The chain runs newest to oldest, so once one candidate is too far, all after it are too.
        if (i - from > kMaxDistance) break;
        std::size_t length = 0;
        while (length < limit && in[from + length] == in[i + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = i - from;
          if (length == limit) break;
        }
        candidate = previous[from];
      }
    }
    // With no match bestLength is 0, so the check below fails whatever this comes to.
    const std::size_t distanceCode = bestDistance - 1;
    const unsigned width = distanceCode < 0x100 ? 0 : distanceCode < 0x10000 ? 1 : 2;
    // A match must beat its own cost: distance 300 gives code 299, width 1, so it needs at least
    // five bytes.
    if (bestLength >= kMinMatch + width) {
      const std::size_t lengthCode = bestLength - kMinMatch;
      // Bits 3 to 7 carry the low five length bits, bit 2 flags an extra length byte and bits 0 to
      // 1 the distance width; length 40 gives code 36, low bits 4, then an extra byte of 1.
      const unsigned v =
          static_cast<unsigned>((lengthCode & 31) << 3) | (lengthCode >= 32 ? 4u : 0u) | width;
      out.push_back(static_cast<char>(escape));
      out.push_back(static_cast<char>(v < escape ? v : v + 1));
      if (lengthCode >= 32) out.push_back(static_cast<char>(lengthCode >> 5));
      for (unsigned b = 0; b <= width; ++b)
        out.push_back(static_cast<char>(distanceCode >> (8 * b)));
      // Every matched position enters the chains so later matches can point into it.
      for (std::size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      const auto byte = static_cast<std::uint8_t>(in[i]);
      out.push_back(static_cast<char>(byte));
      if (byte == escape) out.push_back(static_cast<char>(escape));
      insert(i);
      ++i;
    }
  }
  PutU32(out, 0, static_cast<std::uint32_t>(in.size()));
  PutU32(out, 4, static_cast<std::uint32_t>(out.size()));
  return out;
}

std::string EncodeArchiveHuffman(std::string_view in) {
  std::array<std::uint64_t, 256> counts{};
  for (char c : in) ++counts[static_cast<std::uint8_t>(c)];
  const std::uint64_t most = *std::max_element(counts.begin(), counts.end());
  std::array<std::uint16_t, 256> weights{};
  for (int s = 0; s < 256; ++s) {
    std::uint64_t w = counts[s];
    // Weights are scaled into 16 bits when a count exceeds 0xFFFF, nonzero ones kept at least 1:
    // most 200,000 and count 10 give 3.
    if (most > 0xFFFF && w != 0) w = std::max<std::uint64_t>(1, w * 0xFFFF / most);
    weights[s] = static_cast<std::uint16_t>(w);
  }

  // The tree: the two parentless nodes of least weight join, ties to the
  // lower index, the first choice taking bit 0.
  struct Node {
    std::uint64_t weight = 0;
    int parent = -1;
    int bit = 0;
  };
  // 256 leaves plus 255 joins; zero-weight symbols join too, so each symbol gets a code.
  std::array<Node, 511> nodes{};
  for (int s = 0; s < 256; ++s) nodes[s].weight = weights[s];
  for (int joined = 256; joined < 511; ++joined) {
    int first = -1;
    int second = -1;
    for (int k = 0; k < joined; ++k) {
      if (nodes[k].parent != -1) continue;
      if (first == -1 || nodes[k].weight < nodes[first].weight) {
        second = first;
        first = k;
      } else if (second == -1 || nodes[k].weight < nodes[second].weight) {
        second = k;
      }
    }
    nodes[joined].weight = nodes[first].weight + nodes[second].weight;
    nodes[first].parent = joined;
    nodes[first].bit = 0;
    nodes[second].parent = joined;
    nodes[second].bit = 1;
  }
  std::array<std::vector<bool>, 256> codes;
  std::uint64_t totalBits = 0;
  for (int s = 0; s < 256; ++s) {
    for (int k = s; nodes[k].parent != -1; k = nodes[k].parent)
      codes[s].push_back(nodes[k].bit != 0);
    std::reverse(codes[s].begin(), codes[s].end());  // bit 0 leaves the root
    // Counts, not the scaled weights, give the real number of bits written.
    totalBits += counts[s] * codes[s].size();
  }
  const std::uint64_t symbolBytes = (totalBits + 7) / 8;

  HeaderBits header;
  // Each size is written as its bit length minus one in 6 bits and then in that many bits: size
  // 1000 writes 9, then 1000 in 10 bits.
  header.Write(static_cast<std::uint64_t>(BitLength(in.size()) - 1), 6);
  header.Write(in.size(), BitLength(in.size()));
  header.Write(static_cast<std::uint64_t>(BitLength(symbolBytes) - 1), 6);
  header.Write(symbolBytes, BitLength(symbolBytes));
  for (int s = 0; s < 256; ++s) {
    // Each weight goes as its difference from the one before: n is the least with value < 4^(n+1),
    // then a sign bit and value in 2(n+1) bits; -5 gives 001, 1, 0101.
    const int difference = s == 0 ? weights[0] : weights[s] - weights[s - 1];
    const auto value = static_cast<std::uint64_t>(difference < 0 ? -difference : difference);
    int n = 0;
    while (value >= (std::uint64_t{1} << ((n + 1) * 2))) ++n;
    header.Write(static_cast<std::uint64_t>(n), 3);
    header.Write(difference < 0 ? 1 : 0, 1);
    header.Write(value, (n + 1) * 2);
  }
  std::string out = header.Take();

  const std::size_t start = out.size();
  out.resize(start + symbolBytes, '\0');
  std::uint64_t bit = 0;
  for (char c : in) {
    for (bool b : codes[static_cast<std::uint8_t>(c)]) {
      // Symbol bits are packed least significant first, unlike the header.
      if (b) out[start + bit / 8] = static_cast<char>(out[start + bit / 8] | (1 << (bit % 8)));
      ++bit;
    }
  }
  return out;
}

// A fixed generator makes each seed give the same text, mixing words, zero and high bytes and an
// occasional random byte, cut to `size`.
std::string SampleArchiveContent(std::size_t size, std::uint32_t seed) {
  static const std::string kWords[] = {
      "map ",  "event ",   "picture ",  "sound ", "\x82\xa0", std::string(3, '\0'),
      "tile ", "\xff\xfe", "variable ", "x"};
  std::string text;
  text.reserve(size + 16);
  std::uint32_t state = seed;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 16) % 10];
    if ((state >> 8) % 7 == 0) text.push_back(static_cast<char>(state >> 24));
  }
  text.resize(size);
  return text;
}

std::vector<std::uint8_t> ToBytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace zark::test
