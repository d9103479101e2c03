/*
 * Tests SaveBuffer: a measure-only pass that counts bytes without storing any, little-endian
 * integer writes read back after rewinding position, and a failed read that zeroes its output and
 * sets a lasting overrun flag.
 */
#include "save/buffer/save_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(SaveBuffer, MeasureThenWriteThenReadBack) {
  SaveBuffer buffer;
  // With measureOnly set, writes only advance position: one byte plus four gives 5, and data stays
  // empty.
  buffer.measureOnly = true;
  buffer.WriteByte(7);
  buffer.WriteInt32(-2);
  EXPECT_EQ(buffer.position, 5);
  EXPECT_TRUE(buffer.data.empty());

  buffer = SaveBuffer{};
  buffer.WriteByte(7);
  buffer.WriteInt32(-2);
  buffer.WriteInt32(0x12345678);
  // Int32 values are stored little-endian: -2 becomes FE FF FF FF, 0x12345678 becomes 78 56 34 12.
  EXPECT_EQ(buffer.data,
            (std::vector<std::uint8_t>{7, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(buffer.size, 9);

  // Reads start at position, so it is rewound to 0 after the writes.
  buffer.position = 0;
  std::uint8_t byte = 0;
  std::int32_t number = 0;
  ASSERT_TRUE(buffer.ReadByte(byte));
  EXPECT_EQ(byte, 7);
  ASSERT_TRUE(buffer.ReadInt32(number));
  EXPECT_EQ(number, -2);
  EXPECT_EQ(buffer.lastWidth, 4);
  ASSERT_TRUE(buffer.ReadInt32(number));
  EXPECT_EQ(number, 0x12345678);
  EXPECT_FALSE(buffer.overrun);
}

// A read past the end fails, flags the buffer, and every later read fails.
TEST(SaveBuffer, OverrunIsSticky) {
  SaveBuffer buffer;
  buffer.data = {1, 2, 3};
  buffer.size = 3;
  std::int32_t number = 99;
  EXPECT_FALSE(buffer.ReadInt32(number));
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(buffer.overrun);
  // The failed four-byte read leaves position where it was.
  EXPECT_EQ(buffer.position, 0);
  std::uint8_t byte = 99;
  EXPECT_FALSE(buffer.ReadByte(byte));
  EXPECT_EQ(byte, 0);

  // A size claiming more than the data holds is not trusted.
  SaveBuffer lying;
  lying.data = {1};
  lying.size = 100;
  EXPECT_FALSE(lying.ReadInt32(number));
  EXPECT_TRUE(lying.overrun);
}

}  // namespace
