// The one byte stream that every part of the save data is written to and
// read from. Each writer runs twice over the same code: first with
// measureOnly set, which only advances the position and so measures the
// size, then for real. Each read is checked against the end: a read that
// would pass it sets the sticky overrun flag and fails, and every read fails
// while the flag is set; the loader judges the whole load by the flag.
// Integers are little-endian.
//
// This is the least of the buffer that the replay part needs; texts and the
// header fields come with the save system.
#pragma once

#include <cstdint>
#include <vector>

struct SaveBuffer {
  std::vector<std::uint8_t> data;
  // Valid bytes when reading.
  std::int32_t size = 0;
  // Index of the next byte.
  std::int32_t position = 0;
  bool measureOnly = false;
  // Width of the last item read or written: 1 or 4.
  int lastWidth = 0;
  bool overrun = false;

  // Stores at the position (unless measuring) and advances it. The data
  // grows as needed, so a write never lands outside it, and size follows
  // the furthest byte written so that the bytes can be read back.
  void WriteByte(std::uint8_t value);
  void WriteInt32(std::int32_t value);

  // False, with the overrun flag set, when the item would pass the end of
  // the valid bytes (or of the data), or when the flag is already set; the
  // value is then 0.
  [[nodiscard]] bool ReadByte(std::uint8_t& value);
  [[nodiscard]] bool ReadInt32(std::int32_t& value);
};
