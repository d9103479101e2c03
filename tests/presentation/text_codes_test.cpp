#include "presentation/text_codes.h"

#include <gtest/gtest.h>

#include "tests/presentation/text_test_support.h"

namespace zark::test {
namespace {

TEST(TextCodesTest, EveryOldIdUpgradesToItsNewHead) {
  struct Row {
    int oldId;
    const char* head;
  };
  const Row rows[] = {
      {0x01, "01 02 01"}, {0x02, "01 06 02"}, {0x11, "01 04 11"}, {0x03, "01 05 03"},
      {0x04, "01 05 04"}, {0x05, "01 02 05"}, {0x06, "01 02 06"}, {0x07, "01 03 07"},
      {0x09, "01 02 09"}, {0x20, "01 02 20"}, {0x0B, "01 02 0B"}, {0x0C, "01 06 0C"},
      {0x0E, "01 02 0E"}, {0x0F, "01 02 0F"}, {0x10, "01 02 10"}, {0x12, "01 04 12"},
      {0x13, "01 02 13"}, {0x14, "01 02 14"}, {0x15, "01 02 15"}, {0x16, "01 05 16"},
      {0x17, "01 02 17"}, {0x18, "01 05 18"}, {0x19, "01 05 19"}, {0x1A, "01 02 1A"},
      {0x1B, "01 02 1B"}, {0x1D, "01 05 1D"}, {0x1E, "01 05 1E"}, {0x1F, "01 02 01"},
  };
  for (const Row& row : rows) {
    const std::string head = Bytes(row.head);
    // The old code carries the arguments the new length asks for; the scan
    // moves past them, so argument bytes that look like markers stay.
    const std::string arguments(static_cast<std::size_t>(head[1]) - 2, '\x01');
    const std::string old =
        std::string("a\x01", 2) + static_cast<char>(row.oldId) + arguments + "b";
    EXPECT_EQ(UpgradeTextCodes(old), "a" + head + arguments + "b") << row.oldId;
  }
  EXPECT_EQ(UpgradeTextCodes("plain"), "plain");
  // An unknown old id is left and the scan moves on by one byte.
  EXPECT_EQ(UpgradeTextCodes(Bytes("01 08 01 05")), Bytes("01 08 01 02 05"));
  // A code cut off at the end keeps what there is.
  EXPECT_EQ(UpgradeTextCodes(Bytes("01 02 0E")), Bytes("01 06 02 0E"));
}

TEST(TextCodesTest, ToSourceNamesDropsAndKeeps) {
  const std::string colour = Bytes("01 06 02 0E 0E 13 01");
  EXPECT_EQ(TextCodesToSource(Bytes("01 02 15") + "x"), "<R>x");
  EXPECT_EQ(TextCodesToSource(Bytes("01 02 13 01 02 14 01 02 01")), "<L><C>\\");
  EXPECT_EQ(TextCodesToSource(colour + "a"), colour + "a");
  EXPECT_EQ(TextCodesToSource("a" + Bytes("01 05 03 0E 26 01") + "b"), "ab");
  EXPECT_EQ(TextCodesToSource(Bytes("01 04 11 10 01 01 03 07 7D")),
            Bytes("01 04 11 10 01 01 03 07 7D"));
  // A length-2 code without a source name is dropped instead of looping.
  EXPECT_EQ(TextCodesToSource("a" + Bytes("01 02 08") + "b"), "ab");
  // Dropping a code may bring a marker next to a length byte: that pair is a
  // code as well, as in repeated search from the start.
  EXPECT_EQ(TextCodesToSource(Bytes("01 01 02 08 02 05")), "\\E");
  EXPECT_EQ(TextCodesToSource(Bytes("01 01 05 0E 0E 0E 0E 05 0E 0E 0E 0E") + "z"), "z");
  // Cut codes at the end go.
  EXPECT_EQ(TextCodesToSource("a" + Bytes("01 02")), "a");
  EXPECT_EQ(TextCodesToSource("a" + Bytes("01 05 0E")), "a");
  EXPECT_EQ(TextCodesToSourceOneLine("a\nb" + Bytes("01 02 05")), "a\\nb\\E");
}

TEST(TextCodesTest, UnescapeTurnsBackslashCodesBack) {
  EXPECT_EQ(UnescapeBackslashCodes(Bytes("61 01 02 01 62 01 02 05")), "a\\b" + Bytes("01 02 05"));
}

}  // namespace
}  // namespace zark::test
