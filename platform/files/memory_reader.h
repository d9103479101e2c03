// Bytes held in memory read as a file, for the decoders' read and seek
// callbacks: a read takes what is left, a seek outside the bytes is refused.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/files/seek_position.h"

class MemoryReader {
 public:
  MemoryReader() = default;
  MemoryReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  // Copies up to `count` bytes to `out`; the number copied.
  std::size_t Read(void* out, std::size_t count) {
    const std::size_t n = std::min(count, Left());
    if (n != 0) std::memcpy(out, bytes_ + position_, n);
    position_ += n;
    return n;
  }

  // The new position, or -1 (and the position stays) when the seek falls
  // outside the bytes.
  std::int64_t Seek(std::int64_t offset, int whence) {
    const std::int64_t target = MemorySeekTarget(static_cast<std::int64_t>(position_),
                                                 static_cast<std::int64_t>(size_), offset, whence);
    if (target >= 0) position_ = static_cast<std::size_t>(target);
    return target;
  }

  std::size_t Position() const { return position_; }
  std::size_t Size() const { return size_; }
  std::size_t Left() const { return size_ - position_; }

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
};
