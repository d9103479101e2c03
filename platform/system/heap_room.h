// Heap room for a reader that is about to fill it with many small records
// (a data file's events and maps): the room is asked to be backed by huge
// pages, because on some machines mapping a fresh 4 KB page costs tens of
// microseconds and a large game's records take tens of thousands of them.
#pragma once

#include <cstddef>

// Readies about `bytes` (at least a few MB) at the top of the heap: a block
// is taken, marked for huge pages and given back at once, so that the small
// blocks carved from it next are backed by huge pages. Only a hint: what
// the program sees does not change, and nothing is done where the heap
// cannot be reached this way. Gives the bytes readied (0 when none were).
std::size_t PrepareHeapRoom(std::size_t bytes);

// Marks the huge pages that lie wholly inside `size` bytes at `data`, a
// block just taken and not yet written (a large file's buffer), for huge
// pages, so that filling it takes a few faults instead of thousands. Only a
// hint, as above; blocks under a few MB are left alone.
void PrepareHugeBlock(void* data, std::size_t size);
