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

// The bits below bit `n`, for n up to 64.
inline std::uint64_t BitsBelow(std::size_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Occurrences lie at least N bytes apart, so this product of an
// occurrence's first bytes sets the N bytes of each without carries.
template <std::size_t N>
constexpr std::uint64_t kSpread = (std::uint64_t{1} << N) - 1;

// Whether a removal in a block joins kept bytes into a new occurrence: the
// first occurrence of a removed stretch with a first byte of the needle in
// the N - 1 bytes before it (bits 62 and 63 of `firstBefore` stand for the
// two bytes before the block).
template <std::size_t N>
bool Joins(std::uint64_t match, std::uint64_t first, std::uint64_t firstBefore) {
  if constexpr (N == 1) {
    return false;
  } else if constexpr (N == 2) {
    // The two bytes differ, so the byte before an occurrence that ends
    // another is never a first byte: no need to leave those out.
    return (match & ((first << 1) | (firstBefore >> 63))) != 0;
  } else {
    const std::uint64_t before =
        (first << 1) | (firstBefore >> 63) | (first << 2) | (firstBefore >> 62);
    return (match & ~(match << N) & before) != 0;
  }
}

// Ops: Load(p) -> block; Equal(block, byte) and EqualAt(p, byte) -> a bit
// per byte; Compress(out, block, keep) stores the kept bytes first and may
// write all 64.
//
// Code runs are copied whole with the bytes around them in their block, so
// a run costs the loop a detour but no new start; only a run that reaches
// past its block moves the next one.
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
  // occurrence, never its first byte, or lie in a stretch checked before;
  // bytes of a run never begin one).
  std::uint64_t firstBefore = 0;
  for (std::size_t k = 1; k < N && k <= written; ++k) {
    if (out[written - k] == needle[0]) firstBefore |= std::uint64_t{1} << (64 - k);
  }
  // Block starts before this one have the bytes the compares read.
  const std::size_t end = size >= kReach ? size - kReach + 1 : 0;
  while (in < end) {
    const auto block = Ops::Load(source + in);
    std::uint64_t first = Ops::Equal(block, needle[0]);
    std::uint64_t match = first;
    if constexpr (N >= 2) match &= Ops::EqualAt(source + in + 1, needle[1]);
    if constexpr (N >= 3) match &= Ops::EqualAt(source + in + 2, needle[2]);
    const std::uint64_t runStarts = Ops::Equal(block, '\1');
    if (runStarts == 0) [[likely]] {
      if (Joins<N>(match, first, firstBefore)) break;
      const std::uint64_t kept = ~(match * kSpread<N> | carry);
      Ops::Compress(out + written, block, kept);
      written += static_cast<std::size_t>(__builtin_popcountll(kept));
      carry = 0;
      if constexpr (N >= 2) carry |= match >> 63;
      if constexpr (N >= 3) carry |= match >> 62;
      firstBefore = first;
      in += kRemovalBlock;
      continue;
    }
    // The block's runs, as offsets in it and lengths until their places in
    // the output are known; the bytes they cover; where a byte 1 that begins
    // no whole run of 2 bytes or more (or one the list has no room for)
    // stops the blocks, + 1; the end of a run that reaches past the block.
    const std::size_t runsBefore = runCount;
    std::uint64_t covered = 0;
    std::uint64_t valid = ~std::uint64_t{0};
    std::size_t stopAt = 0;
    std::size_t runEnd = 0;
    for (std::uint64_t left = runStarts; left != 0;) {
      const auto p = static_cast<std::size_t>(__builtin_ctzll(left));
      const std::size_t at = in + p;
      const std::size_t length =
          at + 1 < size ? static_cast<std::uint8_t>(source[at + 1]) + std::size_t{1} : 0;
      if (length < 2 || length > size - at || runCount == state.runCapacity) {
        valid = BitsBelow(p);
        stopAt = p + 1;
        break;
      }
      state.runs[runCount++] = {p, length};
      if (p + length > kRemovalBlock) {
        covered |= ~BitsBelow(p);
        runEnd = p + length;
        break;
      }
      covered |= BitsBelow(p + length) & ~BitsBelow(p);
      left = runStarts & ~BitsBelow(p + length);
    }
    // No occurrence begins inside a run (nor holds its byte 1).
    match &= valid & ~covered;
    first &= ~covered;
    if (Joins<N>(match, first, firstBefore)) {
      runCount = runsBefore;
      break;
    }
    const std::uint64_t kept = valid & ~(match * kSpread<N> | carry);
    Ops::Compress(out + written, block, kept);
    for (std::size_t r = runsBefore; r < runCount; ++r) {
      const NeedleRemovalRun run = state.runs[r];
      const std::size_t start =
          written + static_cast<std::size_t>(__builtin_popcountll(kept & BitsBelow(run.start)));
      state.runs[r] = {start, start + run.end};
    }
    written += static_cast<std::size_t>(__builtin_popcountll(kept));
    carry = 0;
    if (stopAt != 0) {
      in += stopAt - 1;
      break;
    }
    if (runEnd != 0) {
      // The rest of the run, which the source holds (the output ends no
      // later than the source's position, so it fits there too).
      const std::size_t rest = runEnd - kRemovalBlock;
      std::memcpy(out + written, source + in + kRemovalBlock, rest);
      written += rest;
      in += runEnd;
      firstBefore = 0;
      continue;
    }
    if constexpr (N >= 2) carry |= match >> 63;
    if constexpr (N >= 3) carry |= match >> 62;
    firstBefore = first;
    in += kRemovalBlock;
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
