// Platform-internal: the block loop of RemoveNeedleBlocks, written once over
// a set of block operations so each including file builds it for its own
// instruction set (needle_removal*.cpp).
//
// Occurrences of a needle that cannot overlap itself are disjoint, and
// removing one never changes another, so a block's occurrences are all
// removed at once. The result is the removal's only when no removal joins
// kept bytes into a new occurrence: such an occurrence begins in the
// needle's length - 1 kept bytes before a removed stretch. Blocks where that
// could happen are left to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/text/needle_removal.h"

// Included into one file per instruction set: everything here stays local to
// it, and nothing inline from elsewhere is called, so no copy built for one
// instruction set can stand in for another's.
namespace {

constexpr std::size_t kRemovalBlock = 64;

// Ops: Load(p) -> block; Equal(block, byte) and EqualAt(p, byte) -> a bit
// per byte; Compress(out, block, keep) stores the kept bytes first and may
// write all 64; Copy(out, p) copies a block.
template <class Ops, std::size_t N>
void RemoveBlocks(const char* source, std::size_t size, const char* needleBytes, char* out,
                  NeedleRemovalState& state) {
  constexpr std::size_t kReach = kRemovalBlock + N - 1;
  const char needle[3] = {needleBytes[0], N >= 2 ? needleBytes[1] : '\0',
                          N >= 3 ? needleBytes[2] : '\0'};
  std::size_t in = state.read;
  std::size_t written = state.written;
  std::size_t runCount = state.runCount;
  // The bytes at the next block's start that end the last occurrence of
  // this one.
  std::uint64_t carry = 0;
  // The first bytes of the needle among the last two bytes before the
  // block, in bits 62 and 63: kept ones decide whether a removal at the
  // block's start joins a new occurrence (removed ones are either ends of an
  // occurrence, never its first byte, or lie in a stretch checked before).
  std::uint64_t firstBefore = 0;
  for (std::size_t k = 1; k < N && k <= written; ++k) {
    if (out[written - k] == needle[0]) firstBefore |= std::uint64_t{1} << (64 - k);
  }
  while (size - in >= kReach) {
    const auto block = Ops::Load(source + in);
    const std::uint64_t first = Ops::Equal(block, needle[0]);
    std::uint64_t match = first;
    if constexpr (N >= 2) match &= Ops::EqualAt(source + in + 1, needle[1]);
    if constexpr (N >= 3) match &= Ops::EqualAt(source + in + 2, needle[2]);
    const std::uint64_t runStarts = Ops::Equal(block, '\1');
    // A byte 1 ends the block before it; no occurrence holds one.
    std::uint64_t valid = ~std::uint64_t{0};
    if (runStarts != 0) {
      valid = (std::uint64_t{1} << __builtin_ctzll(runStarts)) - 1;
      match &= valid;
    }
    std::uint64_t removed = carry | match;
    if constexpr (N >= 2) {
      removed |= match << 1;
      // The first occurrence of each removed stretch, with a first byte of
      // the needle in the N - 1 bytes before it.
      std::uint64_t before = (first << 1) | (firstBefore >> 63);
      if constexpr (N >= 3) {
        removed |= match << 2;
        before |= (first << 2) | (firstBefore >> 62);
      }
      if ((match & ~(match << N) & before) != 0) break;
    }
    const std::uint64_t kept = valid & ~removed;
    Ops::Compress(out + written, block, kept);
    written += static_cast<std::size_t>(__builtin_popcountll(kept));
    carry = 0;
    if (runStarts == 0) {
      if constexpr (N >= 2) carry |= match >> 63;
      if constexpr (N >= 3) carry |= match >> 62;
      firstBefore = first;
      in += kRemovalBlock;
      continue;
    }
    in += static_cast<std::size_t>(__builtin_ctzll(runStarts));
    if (size - in < 2 || runCount == state.runCapacity) break;
    const std::size_t runLength = static_cast<std::uint8_t>(source[in + 1]) + std::size_t{1};
    if (runLength < 2 || runLength > size - in) break;
    // Whole blocks where the source has them (the output ends no later than
    // the source's position, so they fit there too).
    const std::size_t blocks = (runLength + kRemovalBlock - 1) / kRemovalBlock;
    if (blocks * kRemovalBlock <= size - in) {
      for (std::size_t b = 0; b < blocks; ++b) {
        Ops::Copy(out + written + b * kRemovalBlock, source + in + b * kRemovalBlock);
      }
    } else {
      std::memcpy(out + written, source + in, runLength);
    }
    state.runs[runCount++] = {written, written + runLength};
    in += runLength;
    written += runLength;
    // A run's bytes are all covered: none begins an occurrence.
    firstBefore = 0;
  }
  state.read = in + static_cast<std::size_t>(__builtin_popcountll(carry));
  state.written = written;
  state.runCount = runCount;
}

template <class Ops>
void RemoveBlocksForNeedle(const char* source, std::size_t size, const char* needle,
                           std::size_t needleSize, char* out, NeedleRemovalState& state) {
  switch (needleSize) {
    case 1:
      return RemoveBlocks<Ops, 1>(source, size, needle, out, state);
    case 2:
      return RemoveBlocks<Ops, 2>(source, size, needle, out, state);
    default:
      return RemoveBlocks<Ops, 3>(source, size, needle, out, state);
  }
}

}  // namespace
