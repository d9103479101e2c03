/*
 * Implements the little-endian save stream over one byte vector. Each Begin call resets through
 * Release and then sets the mode. Writes go through Store, which copies only outside measure mode,
 * grows the vector past its end, and always advances the position. Reads go through Take, which
 * checks the bytes left and latches the overrun flag. itemWidth_ keeps the byte width of the last
 * item handled.
 */
#include "save/buffer/save_buffer.h"

#include <algorithm>
#include <cstring>

SaveBuffer gSaveBuffer;

void SaveBuffer::BeginMeasure() {
  Release();
  measureOnly_ = true;
  overrun_ = false;
}

void SaveBuffer::BeginWrite(std::int32_t size) {
  Release();
  // A negative size counts as 0. size_ includes the spare bytes.
  data_.assign(static_cast<std::size_t>(std::max(size, 0)) + kSaveBufferSpare, 0);
  size_ = static_cast<std::int32_t>(data_.size());
  measureOnly_ = false;
  overrun_ = false;
}

void SaveBuffer::BeginRead(std::span<const std::uint8_t> bytes, bool utf8,
                           std::int16_t dataVersion) {
  Release();
  data_.assign(bytes.begin(), bytes.end());
  // The size is capped at INT32_MAX so that position arithmetic fits the int32 fields.
  size_ = static_cast<std::int32_t>(
      std::min<std::size_t>(data_.size(), static_cast<std::size_t>(INT32_MAX)));
  measureOnly_ = false;
  overrun_ = false;
  utf8_ = utf8;
  dataVersion_ = dataVersion;
}

void SaveBuffer::Release() {
  // Swapping with an empty vector frees the memory, which clear would keep.
  std::vector<std::uint8_t>().swap(data_);
  size_ = 0;
  position_ = 0;
}

void SaveBuffer::Store(const std::uint8_t* bytes, std::int32_t width) {
  itemWidth_ = width;
  if (!measureOnly_) {
    // The end is computed in size_t so that a large position plus width cannot overflow int32.
    const std::size_t end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(width);
    if (end > data_.size()) {
      data_.resize(end);
      size_ = static_cast<std::int32_t>(end);
    }
    std::memcpy(data_.data() + position_, bytes, static_cast<std::size_t>(width));
  }
  // The position also advances in measure mode; the final position is the measured size.
  position_ += width;
}

void SaveBuffer::WriteByte(std::uint8_t value) { Store(&value, 1); }

void SaveBuffer::WriteInt32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
      static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  Store(bytes, 4);
}

void SaveBuffer::WriteText(std::string_view text) {
  const auto length = static_cast<std::int32_t>(text.size());
  // Example: "abc" stores the length 4, then 'a', 'b', 'c' and 0, eight bytes in all, and
  // ItemWidth becomes 4.
  WriteInt32(length + 1);
  if (length > 0) Store(reinterpret_cast<const std::uint8_t*>(text.data()), length);
  WriteByte(0);
  itemWidth_ = length + 1;
}

bool SaveBuffer::Take(std::int64_t width) {
  // The width is 64-bit so the sum cannot overflow. A negative width, such as a damaged text
  // length, fails like an overrun.
  if (overrun_ || width < 0 || position_ + width > size_) {
    overrun_ = true;
    return false;
  }
  return true;
}

bool SaveBuffer::ReadByte(std::uint8_t& value) {
  if (!Take(1)) return false;
  value = data_[static_cast<std::size_t>(position_)];
  itemWidth_ = 1;
  position_ += 1;
  return true;
}

bool SaveBuffer::ReadInt32(std::int32_t& value) {
  if (!Take(4)) return false;
  const std::uint8_t* at = data_.data() + position_;
  // Example: bytes 01 00 00 80 give 0x80000001, which is -2147483647.
  value = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
      (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24));
  itemWidth_ = 4;
  position_ += 4;
  return true;
}

namespace {

constinit SaveTextDecoder gSaveTextDecoder = nullptr;

}  // namespace

void SetSaveTextDecoder(SaveTextDecoder decoder) { gSaveTextDecoder = decoder; }

bool SaveBuffer::ReadText(std::string& text) {
  std::int32_t length = 0;
  if (!ReadInt32(length)) return false;
  if (!Take(length)) return false;
  const std::string_view stored(reinterpret_cast<const char*>(data_.data()) + position_,
                                static_cast<std::size_t>(length));
  // Only the bytes before the first zero become text, but the position still moves past all L
  // stored bytes.
  const std::string_view bytes = stored.substr(0, stored.find('\0'));
  text = utf8_ || gSaveTextDecoder == nullptr ? std::string(bytes) : gSaveTextDecoder(bytes);
  itemWidth_ = length;
  position_ += length;
  return true;
}
