// A save's texts of an old file are stored in the game's code page: the
// save buffer converts them through the decoder that the text encodings
// install.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_encoding.h"
#include "save_buffer/save_buffer.h"

namespace save_text_decoding {

using Bytes = std::vector<std::uint8_t>;

TEST(SaveBuffer, TextsOfAnOldSaveAreConvertedFromTheGameCodePage) {
  gCharacterSet = 1;
  InstallCommonServices();
  // "アイ" in code page 932, a control-code run (byte 1, length 3, two
  // bytes) in the middle, and a zero that ends the text early.
  const Bytes stored = {10, 0, 0, 0, 0x83, 0x41, 1, 3, 0x83, 0x42, 0x83, 0x43, 0, 'z'};
  SaveBuffer buffer;
  buffer.BeginRead(stored, false, 120);
  std::string text;
  ASSERT_TRUE(buffer.ReadText(text));
  EXPECT_EQ(text, "ア\x01\x03\x83\x42イ");
  EXPECT_EQ(buffer.Position(), 14);
  // Appended to a list, the same.
  buffer.Seek(0);
  std::vector<std::string> texts;
  ASSERT_TRUE(buffer.ReadTextOnto(texts));
  EXPECT_EQ(texts, std::vector<std::string>{text});
  EXPECT_EQ(buffer.Position(), 14);

  buffer.BeginRead(stored, true, 140);
  ASSERT_TRUE(buffer.ReadText(text));
  EXPECT_EQ(text, std::string("\x83\x41\x01\x03\x83\x42\x83\x43"));
}

TEST(SaveBufferItems, OldCodesAreUpgradedBeforeTheCodePageConversion) {
  gCharacterSet = 1;
  InstallCommonServices();
  const Bytes stored = {3, 0, 0, 0, 0x83, 0x41, 0};  // "ア" in code page 932
  // The upgrade sees the stored bytes and adds "イ" in the same code page;
  // converted afterwards, both come out as UTF-8.
  const SaveTextUpgrade upgrade = [](std::string_view raw) {
    return std::string(raw) + "\x83\x45";
  };
  struct Case {
    std::int16_t version;
    const char* text;
  };
  for (const Case c : {Case{124, "アウ"}, Case{125, "ア"}}) {
    SaveBuffer buffer;
    buffer.BeginRead(stored, false, 0);
    buffer.SetDataVersion(c.version);
    std::string text;
    ASSERT_TRUE(buffer.ReadText(text, SaveTextLength::kInt32, upgrade));
    EXPECT_EQ(text, c.text) << c.version;
    // Appended to a list, the same.
    buffer.Seek(0);
    std::vector<std::string> texts;
    ASSERT_TRUE(buffer.ReadTextOnto(texts, upgrade));
    EXPECT_EQ(texts, std::vector<std::string>{c.text}) << c.version;
  }
}

}  // namespace save_text_decoding
