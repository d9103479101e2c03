// Where a seek lands, in the two ways the streams take it: the read
// callbacks over bytes held in memory (the decoders, the movie demuxer),
// which refuse a seek outside the bytes, and the file and archive-entry
// streams, which hold it to their ends.
#pragma once

#include <cstdint>
#include <cstdio>

// A seek in `size` bytes read up to `position`: `offset` from the start
// (SEEK_SET and any other `whence`), from `position` (SEEK_CUR) or from the
// end (SEEK_END). -1 when it falls outside 0..size, where the caller's
// position stays.
inline std::int64_t MemorySeekTarget(std::int64_t position, std::int64_t size, std::int64_t offset,
                                     int whence) {
  const std::int64_t base = whence == SEEK_CUR ? position : whence == SEEK_END ? size : 0;
  // An offset from a damaged file may be anything: one past the int64 range
  // lands nowhere.
  std::int64_t target = 0;
  if (__builtin_add_overflow(offset, base, &target)) return -1;
  return target < 0 || target > size ? -1 : target;
}

// A seek in a stream of `size` bytes at `position`: `offset` from the start
// (origin 0), from `position` (1) or from the end (2), held to 0..size
// without overflow whatever the offset. False for any other origin, and
// `landed` is then left as it was.
inline bool ClampedSeekPosition(std::uint64_t position, std::uint64_t size, std::int64_t offset,
                                int origin, std::uint64_t& landed) {
  std::uint64_t base = 0;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = position;
      break;
    case 2:
      base = size;
      break;
    default:
      return false;
  }
  if (offset < 0) {
    const std::uint64_t back = 0 - static_cast<std::uint64_t>(offset);
    landed = back > base ? 0 : (base - back < size ? base - back : size);
  } else {
    const auto forward = static_cast<std::uint64_t>(offset);
    landed = base >= size || forward > size - base ? size : base + forward;
  }
  return true;
}
