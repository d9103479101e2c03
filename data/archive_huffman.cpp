// Huffman decoding of the archive format.
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "data/archive_decoders.h"
#include "data/archive_format.h"

namespace {

constexpr int kFastBits = 11;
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
  SymbolBits(const std::uint8_t* bytes, std::size_t size)
      : start_(bytes), next_(bytes), end_(bytes + size) {}

  // At least 57 bits are in the buffer afterwards.
  void Refill() {
    if (end_ - next_ >= 8) {
      buffer_ |= ReadArchiveU64(next_) << count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      std::uint64_t byte = 0;
      if (next_ < end_) {
        byte = *next_++;
      } else {
        ++padding_;
      }
      buffer_ |= byte << count_;
      count_ += 8;
    }
  }
  std::uint64_t Buffer() const { return buffer_; }
  void Consume(int count) {
    buffer_ >>= count;
    count_ -= count;
  }
  int NextBit() {
    if (count_ == 0) Refill();
    const int bit = static_cast<int>(buffer_ & 1);
    Consume(1);
    return bit;
  }
  std::uint64_t Consumed() const {
    return (static_cast<std::uint64_t>(next_ - start_) + padding_) * 8 -
           static_cast<std::uint64_t>(count_);
  }

 private:
  const std::uint8_t* start_;
  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::uint64_t padding_ = 0;  // zero bytes read past the end
  std::uint64_t buffer_ = 0;
  int count_ = 0;
};

struct FastEntry {
  std::uint16_t node;
  std::uint8_t length;
};

// Each kFastBits-bit value maps to the node its bits reach from the root: a
// symbol whose code is at most kFastBits long, else the joined node at that
// depth on the way. The codes' first bits are the value's low bits.
void FillFastTable(const std::array<HuffmanNode, kHuffmanNodeCount>& nodes,
                   std::array<FastEntry, 1u << kFastBits>& fast) {
  struct Pending {
    int node;
    int depth;
    unsigned code;
  };
  std::array<Pending, kHuffmanNodeCount> stack{};
  int top = 0;
  stack[top++] = {kHuffmanRoot, 0, 0};
  while (top > 0) {
    const Pending at = stack[--top];
    if (at.node < 256 || at.depth == kFastBits) {
      const FastEntry entry{static_cast<std::uint16_t>(at.node),
                            static_cast<std::uint8_t>(at.depth)};
      for (unsigned high = 0; high < (1u << (kFastBits - at.depth)); ++high) {
        fast[at.code | high << at.depth] = entry;
      }
      continue;
    }
    stack[top++] = {nodes[at.node].child0, at.depth + 1, at.code};
    stack[top++] = {nodes[at.node].child1, at.depth + 1, at.code | 1u << at.depth};
  }
}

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
  // The scan the format describes (in index order, a node displaces the
  // first choice only when strictly lighter, the second likewise) picks the
  // two parentless nodes that are least by (weight, index); a heap ordered
  // that way picks the same two without scanning every node each time.
  using Key = std::pair<std::uint64_t, int>;
  std::priority_queue<Key, std::vector<Key>, std::greater<Key>> parentless;
  for (int i = 0; i < 256; ++i) parentless.push({nodes[i].weight, i});
  for (int joined = 256; joined < kHuffmanNodeCount; ++joined) {
    const int first = parentless.top().second;
    parentless.pop();
    const int second = parentless.top().second;
    parentless.pop();
    HuffmanNode& node = nodes[joined];
    node.weight = nodes[first].weight + nodes[second].weight;
    node.child0 = first;
    node.child1 = second;
    nodes[first].parent = joined;
    nodes[first].indexBit = 0;
    nodes[second].parent = joined;
    nodes[second].indexBit = 1;
    parentless.push({node.weight, joined});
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
  std::array<FastEntry, 1u << kFastBits> fast;
  FillFastTable(nodes, fast);

  const std::uint64_t symbolBytes = stream.size() - header.symbolStart;
  SymbolBits bits(stream.data() + header.symbolStart, static_cast<std::size_t>(symbolBytes));
  std::uint8_t* out = output.data();
  const std::uint64_t size = header.decodedSize;
  std::uint64_t i = 0;
  while (i < size) {
    // After a refill four codes found in the table fit in the buffer.
    bits.Refill();
    FastEntry entry = fast[bits.Buffer() & kFastMask];
    for (int k = 0; k < 4 && entry.node < 256; ++k) {
      out[i++] = static_cast<std::uint8_t>(entry.node);
      bits.Consume(entry.length);
      if (i == size) break;
      entry = fast[bits.Buffer() & kFastMask];
    }
    if (i == size) break;
    if (entry.node >= 256) {
      bits.Consume(entry.length);
      int node = entry.node;
      while (node >= 256) node = bits.NextBit() != 0 ? nodes[node].child1 : nodes[node].child0;
      out[i++] = static_cast<std::uint8_t>(node);
    }
    // A damaged stream must not spin on padding for long.
    if ((i & 0xFFFF) < 5 && bits.Consumed() > symbolBytes * 8) return -1;
  }
  if (bits.Consumed() > symbolBytes * 8) return -1;
  return static_cast<std::int64_t>(header.decodedSize);
}
