// The two decoders of the archive format, memory to memory on whole buffers:
// an LZ form with an escape byte, and a Huffman stream whose code tree is
// rebuilt from 256 symbol weights in a bit-packed header.
//
// Both are the sole guards against damaged archives: neither reads outside
// its input nor writes outside its output, and both refuse (-1) a stream that
// does not decode to exactly the size its header declares.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// LZ form: u32 decoded size, u32 coded size (the whole form, these 9 header
// bytes included), the escape byte, then literal bytes and copy codes.
inline constexpr std::size_t kArchiveLzHeaderSize = 9;

// The decoded size the form declares; -1 when the form is damaged as far as
// its header shows: shorter than its header, a coded size below 9 or beyond
// the bytes given, or a decoded size its codes could never produce. So the
// result is safe to size an output with.
std::int64_t DecodeArchiveLz(std::span<const std::uint8_t> coded);

// Decodes the form into `output`; the decoded size, or -1 when the form is
// damaged: its header as above, an output smaller than the decoded size, a
// code cut off by the end of the form, a distance width of 3, a copy that
// reaches before the start of the output, or codes that make more or fewer
// bytes than declared. On -1 the output holds an undefined part of the data.
std::int64_t DecodeArchiveLz(std::span<const std::uint8_t> coded, std::span<std::uint8_t> output);

// The bit reader of the Huffman header: most significant bit first, from bit
// 7 of each byte down. A read past the end gives zero bits and sets `failed`.
struct ArchiveBitReader {
  std::span<const std::uint8_t> bytes;
  std::uint64_t bytePosition = 0;
  int bitPosition = 0;  // 0..7, counted from bit 7
  bool failed = false;
};

// `count` (1 to 64) bits as a number whose first bit is the most significant.
std::uint64_t ReadArchiveBits(ArchiveBitReader& reader, int count);

// One node of the code tree: 0..255 the symbols, 256..510 the joined nodes,
// 510 the root.
struct HuffmanNode {
  std::uint64_t weight = 0;
  int codeLength = 0;
  int indexBit = 0;
  int parent = -1;
  int child0 = -1;
  int child1 = -1;
};

inline constexpr int kHuffmanNodeCount = 511;
inline constexpr int kHuffmanRoot = 510;

// Joins the two parentless nodes of least weight 255 times (ties to the lower
// index; the first choice gets index bit 0) and gives every node its code
// length. Every symbol is a leaf, zero weights included.
std::array<HuffmanNode, kHuffmanNodeCount> BuildArchiveHuffmanTree(
    const std::array<std::uint16_t, 256>& weights);

// The decoded size the stream's header declares; -1 when the header is cut
// off, the size does not fit in 63 bits, or the coded symbols that follow
// could not hold that many symbols (every symbol takes at least one bit). So
// the result is safe to size an output with.
std::int64_t DecodeArchiveHuffman(std::span<const std::uint8_t> stream);

// Decodes the stream into `output`; the decoded size, or -1 when the header is
// damaged as above, the output is smaller than the decoded size, or the stream
// ends before its last symbol.
std::int64_t DecodeArchiveHuffman(std::span<const std::uint8_t> stream,
                                  std::span<std::uint8_t> output);
