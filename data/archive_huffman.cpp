// Huffman decoding of the archive format.
#include <limits>

#include "data/archive_decoders.h"

namespace {

constexpr int kFastBits = 9;
constexpr std::uint64_t kFastMask = (1u << kFastBits) - 1;

struct HuffmanHeader {
  std::uint64_t decodedSize = 0;
  std::array<std::uint16_t, 256> weights{};
  std::uint64_t symbolStart = 0;  // first byte of the coded symbols
};

bool ReadHuffmanHeader(std::span<const std::uint8_t> stream, HuffmanHeader& header) {
  ArchiveBitReader reader{stream};
  const int sizeWidth = static_cast<int>(ReadArchiveBits(reader, 6)) + 1;
  header.decodedSize = ReadArchiveBits(reader, sizeWidth);
  const int codedWidth = static_cast<int>(ReadArchiveBits(reader, 6)) + 1;
  ReadArchiveBits(reader, codedWidth);  // the coded size: not needed to decode
  std::uint16_t weight = 0;
  for (int symbol = 0; symbol < 256; ++symbol) {
    const int n = static_cast<int>(ReadArchiveBits(reader, 3));
    const bool minus = ReadArchiveBits(reader, 1) != 0;
    const auto value = static_cast<std::uint16_t>(ReadArchiveBits(reader, (n + 1) * 2));
    if (symbol == 0) {
      weight = value;
    } else {
      weight = static_cast<std::uint16_t>(minus ? weight - value : weight + value);
    }
    header.weights[symbol] = weight;
  }
  if (reader.failed) return false;
  header.symbolStart = reader.bytePosition + (reader.bitPosition != 0 ? 1 : 0);
  if (header.decodedSize > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return false;
  }
  // Every symbol takes at least one bit.
  if (header.symbolStart > stream.size()) return false;
  return header.decodedSize <= (stream.size() - header.symbolStart) * 8;
}

// Least-significant-bit-first reader of the coded symbols. Past the end of
// the stream it yields zero bits; the caller compares the bits consumed with
// the bits there are once decoding is done.
class SymbolBits {
 public:
  SymbolBits(const std::uint8_t* bytes, std::size_t size) : next_(bytes), end_(bytes + size) {}

  std::uint64_t Peek() {
    Refill();
    return buffer_;
  }
  void Consume(int count) {
    buffer_ >>= count;
    count_ -= count;
    consumed_ += static_cast<std::uint64_t>(count);
  }
  int NextBit() {
    if (count_ == 0) Refill();
    const int bit = static_cast<int>(buffer_ & 1);
    Consume(1);
    return bit;
  }
  std::uint64_t Consumed() const { return consumed_; }

 private:
  void Refill() {
    while (count_ <= 56) {
      const std::uint64_t byte = next_ < end_ ? *next_++ : 0;
      buffer_ |= byte << count_;
      count_ += 8;
    }
  }

  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::uint64_t buffer_ = 0;
  int count_ = 0;
  std::uint64_t consumed_ = 0;
};

}  // namespace

std::uint64_t ReadArchiveBits(ArchiveBitReader& reader, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    int bit = 0;
    if (reader.bytePosition < reader.bytes.size()) {
      bit = (reader.bytes[reader.bytePosition] >> (7 - reader.bitPosition)) & 1;
      if (++reader.bitPosition == 8) {
        reader.bitPosition = 0;
        ++reader.bytePosition;
      }
    } else {
      reader.failed = true;
    }
    value = value << 1 | static_cast<std::uint64_t>(bit);
  }
  return value;
}

std::array<HuffmanNode, kHuffmanNodeCount> BuildArchiveHuffmanTree(
    const std::array<std::uint16_t, 256>& weights) {
  std::array<HuffmanNode, kHuffmanNodeCount> nodes{};
  for (int i = 0; i < 256; ++i) nodes[i].weight = weights[i];
  for (int joined = 256; joined < kHuffmanNodeCount; ++joined) {
    int first = -1;
    int second = -1;
    for (int i = 0; i < joined; ++i) {
      if (nodes[i].parent != -1) continue;
      if (first == -1 || nodes[i].weight < nodes[first].weight) {
        second = first;
        first = i;
      } else if (second == -1 || nodes[i].weight < nodes[second].weight) {
        second = i;
      }
    }
    HuffmanNode& node = nodes[joined];
    node.weight = nodes[first].weight + nodes[second].weight;
    node.child0 = first;
    node.child1 = second;
    nodes[first].parent = joined;
    nodes[first].indexBit = 0;
    nodes[second].parent = joined;
    nodes[second].indexBit = 1;
  }
  // Parents come after their children, so lengths fill from the root down.
  for (int i = kHuffmanNodeCount - 2; i >= 0; --i) {
    nodes[i].codeLength = nodes[nodes[i].parent].codeLength + 1;
  }
  return nodes;
}

std::int64_t DecodeArchiveHuffman(std::span<const std::uint8_t> stream) {
  HuffmanHeader header;
  if (!ReadHuffmanHeader(stream, header)) return -1;
  return static_cast<std::int64_t>(header.decodedSize);
}

std::int64_t DecodeArchiveHuffman(std::span<const std::uint8_t> stream,
                                  std::span<std::uint8_t> output) {
  HuffmanHeader header;
  if (!ReadHuffmanHeader(stream, header)) return -1;
  if (output.size() < header.decodedSize) return -1;
  if (header.decodedSize == 0) return 0;

  const auto nodes = BuildArchiveHuffmanTree(header.weights);

  // Each 9-bit value maps to the node its bits reach: a symbol whose code is
  // at most 9 bits long, else the joined node at depth 9 on the way.
  struct FastEntry {
    std::uint16_t node;
    std::uint8_t length;
  };
  std::array<FastEntry, 1u << kFastBits> fast{};
  for (unsigned value = 0; value < fast.size(); ++value) {
    int node = kHuffmanRoot;
    int depth = 0;
    while (depth < kFastBits && node >= 256) {
      node = ((value >> depth) & 1) != 0 ? nodes[node].child1 : nodes[node].child0;
      ++depth;
    }
    fast[value] = {static_cast<std::uint16_t>(node), static_cast<std::uint8_t>(depth)};
  }

  const std::uint64_t symbolBytes = stream.size() - header.symbolStart;
  SymbolBits bits(stream.data() + header.symbolStart, static_cast<std::size_t>(symbolBytes));
  std::uint8_t* out = output.data();
  for (std::uint64_t i = 0; i < header.decodedSize; ++i) {
    const FastEntry entry = fast[bits.Peek() & kFastMask];
    bits.Consume(entry.length);
    int node = entry.node;
    while (node >= 256) node = bits.NextBit() != 0 ? nodes[node].child1 : nodes[node].child0;
    out[i] = static_cast<std::uint8_t>(node);
    // A damaged stream must not spin on padding for long.
    if ((i & 0xFFFF) == 0 && bits.Consumed() > symbolBytes * 8) return -1;
  }
  if (bits.Consumed() > symbolBytes * 8) return -1;
  return static_cast<std::int64_t>(header.decodedSize);
}
