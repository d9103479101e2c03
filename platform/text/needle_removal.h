// Copying a text while leaving out every occurrence of a short needle, a
// block of bytes at a time: the removal of the string operation, where it
// needs no look at the bytes one by one.
#pragma once

#include <cstddef>
#include <string_view>

// A code run copied whole: byte 1, its length byte L (1 or more) and L - 1
// more bytes, at [start, end) of the output.
struct NeedleRemovalRun {
  std::size_t start;
  std::size_t end;
};

// Where a removal stands, in the source and in the output; the code runs it
// copied are stored from `runs` on, at most `runCapacity`, and counted.
struct NeedleRemovalState {
  std::size_t read = 0;
  std::size_t written = 0;
  NeedleRemovalRun* runs = nullptr;
  std::size_t runCapacity = 0;
  std::size_t runCount = 0;
};

// Whether RemoveNeedleBlocks takes `needle`: one to three bytes, none of them
// 1, and no two occurrences able to overlap.
bool NeedleRemovableInBlocks(std::string_view needle);

// Whether RemoveNeedleBlocks does anything on this machine (it needs AVX2 at
// the least).
bool NeedleRemovalInBlocksRuns();

// Goes on copying `source` from state.read to `out` from state.written
// (`out` has room for as many bytes as the source), leaving out each
// occurrence of `needle` (NeedleRemovableInBlocks) and copying code runs
// whole. It stops before a block where a removal could join the bytes
// around it into a new occurrence, before a byte 1 that begins no whole run
// of 2 bytes or more, when the runs are full, and where fewer than 63 bytes
// + the needle are left. Its output never ends in the start of an
// occurrence that the bytes after the place where it stopped complete.
void RemoveNeedleBlocks(std::string_view source, std::string_view needle, char* out,
                        NeedleRemovalState& state);

// Test hook: the widest form the machine has (the default), AVX2's at the
// most, or the plain one, which runs anywhere.
enum class NeedleRemovalForm { kWidest, kWide, kPlain };
void SetNeedleRemovalFormForTesting(NeedleRemovalForm form);
