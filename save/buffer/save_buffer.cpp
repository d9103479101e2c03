#include "save/buffer/save_buffer.h"

#include <algorithm>

namespace {

// Whether `width` bytes can be read at the position; sets the flag if not.
bool TakeReadable(SaveBuffer& buffer, int width) {
  const std::int64_t end = std::int64_t{buffer.position} + width;
  const std::int64_t limit = std::min<std::int64_t>(buffer.size, buffer.data.size());
  if (buffer.overrun || buffer.position < 0 || end > limit) {
    buffer.overrun = true;
    return false;
  }
  return true;
}

void Store(SaveBuffer& buffer, const std::uint8_t* bytes, int width) {
  if (!buffer.measureOnly && buffer.position >= 0) {
    const auto at = static_cast<std::size_t>(buffer.position);
    if (buffer.data.size() < at + width) buffer.data.resize(at + width);
    std::copy(bytes, bytes + width, buffer.data.begin() + static_cast<std::ptrdiff_t>(at));
    buffer.size = std::max(buffer.size, static_cast<std::int32_t>(at + width));
  }
  buffer.position += width;
  buffer.lastWidth = width;
}

}  // namespace

void SaveBuffer::WriteByte(std::uint8_t value) { Store(*this, &value, 1); }

void SaveBuffer::WriteInt32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
      static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  Store(*this, bytes, 4);
}

bool SaveBuffer::ReadByte(std::uint8_t& value) {
  value = 0;
  if (!TakeReadable(*this, 1)) return false;
  value = data[static_cast<std::size_t>(position)];
  position += 1;
  lastWidth = 1;
  return true;
}

bool SaveBuffer::ReadInt32(std::int32_t& value) {
  value = 0;
  if (!TakeReadable(*this, 4)) return false;
  const auto at = static_cast<std::size_t>(position);
  const std::uint32_t bits = std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
                             std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24;
  value = static_cast<std::int32_t>(bits);
  position += 4;
  lastWidth = 4;
  return true;
}
