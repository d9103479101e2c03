#include "save/buffer/save_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/common/text_encoding.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A few items of every kind, written the way every part's writer runs.
void WriteSample(SaveBuffer& buffer) {
  buffer.WriteByte(0x19);
  buffer.WriteInt32(-2);
  buffer.WriteText("");
  buffer.WriteText("名前");
  buffer.WriteInt32(0x12345678);
}

TEST(SaveBuffer, MeasureAndWritePassesEndAtTheSamePosition) {
  SaveBuffer buffer;
  buffer.BeginMeasure();
  WriteSample(buffer);
  const std::int32_t measured = buffer.Position();
  EXPECT_TRUE(buffer.Data().empty()) << "the measure pass stores nothing";
  EXPECT_EQ(measured, 1 + 4 + 5 + 4 + 7 + 4);

  buffer.BeginWrite(measured);
  WriteSample(buffer);
  EXPECT_EQ(buffer.Position(), measured);
  EXPECT_EQ(buffer.Size(), measured + kSaveBufferSpare);
  const Bytes expected = {0x19, 0xFE, 0xFF, 0xFF, 0xFF, 1,    0,    0, 0,    0,    7,    0,   0,
                          0,    0xE5, 0x90, 0x8D, 0xE5, 0x89, 0x8D, 0, 0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(Bytes(buffer.Data().begin(), buffer.Data().begin() + measured), expected);
}

TEST(SaveBuffer, ReadsBackWhatWasWritten) {
  SaveBuffer buffer;
  buffer.BeginWrite(0);
  WriteSample(buffer);
  const Bytes written(buffer.Data().begin(), buffer.Data().begin() + buffer.Position());
  buffer.BeginRead(written, true, 140);
  std::uint8_t marker = 0;
  std::int32_t a = 0, b = 0;
  std::string empty = "x", name;
  ASSERT_TRUE(buffer.ReadByte(marker));
  ASSERT_TRUE(buffer.ReadInt32(a));
  ASSERT_TRUE(buffer.ReadText(empty));
  ASSERT_TRUE(buffer.ReadText(name));
  ASSERT_TRUE(buffer.ReadInt32(b));
  EXPECT_EQ(marker, 0x19);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(empty, "");
  EXPECT_EQ(name, "名前");
  EXPECT_EQ(b, 0x12345678);
  EXPECT_EQ(buffer.Position(), buffer.Size()) << "the last item ends exactly at the end";
  EXPECT_FALSE(buffer.Overrun());
}

TEST(SaveBuffer, AReadPastTheEndSetsTheOverrunFlagAndEveryLaterReadFails) {
  SaveBuffer buffer;
  const Bytes three = {1, 2, 3};
  buffer.BeginRead(three, true, 140);
  std::int32_t value = 77;
  EXPECT_FALSE(buffer.ReadInt32(value));
  EXPECT_TRUE(buffer.Overrun());
  EXPECT_EQ(value, 77);
  EXPECT_EQ(buffer.Position(), 0);
  std::uint8_t byte = 0;
  EXPECT_FALSE(buffer.ReadByte(byte)) << "the flag is sticky";
}

TEST(SaveBuffer, TextLengthsThatCannotBeRightOverrun) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"length past the end", {5, 0, 0, 0, 'a', 'b'}},
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"huge length", {0xFF, 0xFF, 0xFF, 0x7F}},
      {"length cut short", {1, 0}},
  };
  for (const Case& c : cases) {
    SaveBuffer buffer;
    buffer.BeginRead(c.bytes, true, 140);
    std::string text = "kept";
    EXPECT_FALSE(buffer.ReadText(text)) << c.what;
    EXPECT_TRUE(buffer.Overrun()) << c.what;
    EXPECT_EQ(text, "kept") << c.what;
  }
}

TEST(SaveBuffer, TextsOfAnOldSaveAreConvertedFromTheGameCodePage) {
  gCharacterSet = 1;
  // "アイ" in code page 932, a control-code run (byte 1, length 3, two
  // bytes) in the middle, and a zero that ends the text early.
  const Bytes stored = {10, 0, 0, 0, 0x83, 0x41, 1, 3, 0x83, 0x42, 0x83, 0x43, 0, 'z'};
  SaveBuffer buffer;
  buffer.BeginRead(stored, false, 120);
  std::string text;
  ASSERT_TRUE(buffer.ReadText(text));
  EXPECT_EQ(text, "ア\x01\x03\x83\x42イ");
  EXPECT_EQ(buffer.Position(), 14);

  buffer.BeginRead(stored, true, 140);
  ASSERT_TRUE(buffer.ReadText(text));
  EXPECT_EQ(text, std::string("\x83\x41\x01\x03\x83\x42\x83\x43"));
}

}  // namespace
