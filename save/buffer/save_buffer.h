// The one byte stream through which every part of a save is written and read.
//
// Writing runs every part's writer twice over the same code: first in
// measure-only mode, where writers only advance the position, so that the
// final position sizes the data; then for real into a buffer of that size.
// Items are little-endian, unaligned: bytes, 32-bit integers, and texts as a
// 32-bit length that counts the terminating zero, the bytes and the zero.
//
// Reading never leaves the data: a read that would pass the size sets the
// overrun flag and fails, and every later read fails while the flag is set,
// so a part can read on and let its caller judge the whole by the flag.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How texts of a save that is not UTF-8 become UTF-8. The text encoding
// above this layer installs the game's code-page conversion; without it such
// texts are taken as they are stored.
using SaveTextDecoder = std::string (*)(std::string_view stored);
void SetSaveTextDecoder(SaveTextDecoder decoder);

// The spare bytes the write pass gets beyond the measured size.
inline constexpr std::int32_t kSaveBufferSpare = 100;

class SaveBuffer {
 public:
  // Measure-only pass: the position goes back to 0 and nothing is stored.
  void BeginMeasure();
  // Write pass: a zero-filled buffer of `size` + kSaveBufferSpare bytes,
  // position 0, storing on.
  void BeginWrite(std::int32_t size);
  // Read pass over a copy of the bytes: the size is their number, the
  // position 0, the overrun flag clear. `utf8` says whether the save's texts
  // are UTF-8 (otherwise they are in the game's code page and are converted);
  // `dataVersion` is the version the save's header names.
  void BeginRead(std::span<const std::uint8_t> bytes, bool utf8, std::int16_t dataVersion);
  // Drops the data; the position goes back to 0.
  void Release();

  // Writers store only outside measure-only mode and always advance. They
  // never fail: a write pass that outgrows its buffer grows it.
  void WriteByte(std::uint8_t value);
  void WriteInt32(std::int32_t value);
  // Length (byte count + 1), the bytes, a terminating zero. The text is
  // stored as it is (the program's texts are UTF-8).
  void WriteText(std::string_view text);

  // Readers: false (and the overrun flag set) when the item would pass the
  // size or the flag is already set; the value is then left unchanged.
  [[nodiscard]] bool ReadByte(std::uint8_t& value);
  [[nodiscard]] bool ReadInt32(std::int32_t& value);
  // A text: its 32-bit length L (negative fails like an overrun), then L
  // bytes taken up to the first zero. Unless the save is UTF-8, the text is
  // converted from the game's code page, control-code runs kept as they are.
  [[nodiscard]] bool ReadText(std::string& text);

  // Marks the data as failed, as an overrun does: a part that finds a value
  // that cannot be right (a count the data cannot hold) stops through it.
  void Fail() { overrun_ = true; }

  // The bytes written so far (the write pass) or being read.
  std::span<const std::uint8_t> Data() const { return data_; }
  std::int32_t Size() const { return size_; }
  std::int32_t Position() const { return position_; }
  bool MeasureOnly() const { return measureOnly_; }
  std::int32_t ItemWidth() const { return itemWidth_; }
  bool Overrun() const { return overrun_; }
  bool IsUtf8() const { return utf8_; }
  std::int16_t DataVersion() const { return dataVersion_; }

 private:
  // True when `width` bytes remain to be read; otherwise sets the overrun flag.
  bool Take(std::int64_t width);
  void Store(const std::uint8_t* bytes, std::int32_t width);

  std::vector<std::uint8_t> data_;
  std::int32_t size_ = 0;
  std::int32_t position_ = 0;
  bool measureOnly_ = false;
  std::int32_t itemWidth_ = 0;
  bool overrun_ = false;
  bool utf8_ = true;
  std::int16_t dataVersion_ = 0;
};

// The save buffer of the running program. Main thread only; a save or a load
// runs to its end before the next starts.
extern SaveBuffer gSaveBuffer;
